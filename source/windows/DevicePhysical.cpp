/*
 * Shows the patched devices as icons on a stage plan, where they can be selected, moved, arranged
 * and given a beam. A rebuild creates the icons, applies their stored rows, restores the
 * selection, and then sizes the plan and updates the overlay. The selection works by icon index,
 * and its result is copied into each icon's flag, which the overlay and dragging read. Drags and
 * beam edits only mark the layout dirty; the timer saves it later and also repaints the plan, so
 * that live levels are read afresh at each paint.
 */
#include "windows/DevicePhysical.h"

#include "base/PromptService.h"
#include "database/TalvoDatabase.h"
#include "database/ThingModel.h"
#include "engine/DmxEngineLayer.h"
#include "fixtures/FixtureProxyFactory.h"
#include "fixtures/ShownAttributes.h"
#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"
#include "windows/BackgroundImage.h"
#include "windows/BeamWindow.h"
#include "windows/DevicePhysicalVP.h"
#include "windows/DevicesWindow.h"
#include "windows/PhysicalLayout.h"

#include <cmath>

using PhysicalLayout::toView;

namespace
{
// One shared marker, kept with the zoom it was drawn for; asking for another zoom replaces it.
struct MarkerImage
{
    juce::Image image;
    float zoom = -1.0f;
};
MarkerImage& marker()
{
    static MarkerImage m;
    return m;
}
} // namespace

const juce::Image& createDeviceIconImages(float z)
{
    auto& m = marker();
    if (m.zoom == z && m.image.isValid())
        return m.image;
    m.zoom = z;
    const int side = juce::jmax(1, (int)(60 * z));
    m.image = juce::Image(juce::Image::ARGB, side, side, true);
    juce::Graphics g(m.image);
    // The two excluded strips cross in the middle and cut the centre out of each side, so only the
    // four rounded corners of the frame remain. At zoom 1 they span 12 to 27 of an outline that
    // reaches from 0 to 39.
    g.excludeClipRegion({(int)(12 * z), (int)(-2 * z), (int)(15 * z), (int)(43 * z)});
    g.excludeClipRegion({(int)(-2 * z), (int)(12 * z), (int)(43 * z), (int)(15 * z)});
    g.setColour(textColour.withAlpha((juce::uint8)0xbf));
    g.drawRoundedRectangle(2 * z, 2 * z, 35 * z, 35 * z, 5 * z, 4 * z);
    return m.image;
}

DevicePhysical::DevicePhysical(DevicesWindow& w, float z) : window(w), zoom(PhysicalLayout::heldZoom(z))
{
    setBounds(0, 0, 2000, 2000);
    beamWindow = std::make_unique<BeamWindow>(*this);
    if (auto* db = TalvoDatabase::getInstance())
        db->addObs(this);
    doRefresh();
    startTimer(100);
}

DevicePhysical::~DevicePhysical()
{
    stopTimer();
    if (auto* db = TalvoDatabase::getInstance())
        db->removeObs(this);
    // The dialog holds a reference to this plan, so it is destroyed while the plan's members still
    // exist.
    beamWindow.reset();
}

void DevicePhysical::doRefresh()
{
    icons.clear();
    // The index pointed into the old list, so a drag in progress ends here and cannot move an icon
    // of the new one.
    dragIndex = -1;
    background = BackgroundImage::load(ThingModel().getStringThing("deviceBgImage", {}));

    const auto labelFont = AppFonts::arial(defFontSz, true);
    std::vector<DeviceSelection::Item> items;
    auto* factory = FixtureProxyFactory::getInstance();
    if (auto* db = TalvoDatabase::getInstance())
        for (auto& fixture : db->getPatchedFixtures("DeviceNumber"))
        {
            auto icon = std::make_unique<DeviceIcon>();
            icon->patchedFixtureId = fixture.id;
            icon->deviceNumber = fixture.getIntField("DeviceNumber");
            icon->name = fixture.getCustomName();
            icon->zoom = zoom;
            // The plan need not reach past the box the name is drawn (and cut) in.
            icon->labelWidth = juce::jmin((int)std::ceil(labelFont.getStringWidthFloat(icon->name)),
                                          icon->width + PhysicalLayout::labelBoxExtra);
            const auto shown = ShownAttributes::of(factory->getProxyRef(fixture.id));
            icon->rgbProxy = shown.rgb;
            icon->panTiltProxy = shown.panTilt;
            icon->dimmerProxy = shown.dimmer;
            items.push_back({(unsigned)icon->deviceNumber, icon->patchedFixtureId});
            icons.push_back(std::move(icon));
        }
    createDeviceIconImages(zoom);

    DeviceIcon::applyStoredRows(icons);

    // The icons are new: the selection follows the device numbers it held.
    selection.setItems(std::move(items));
    // The order matters: the flags must be right before the overlay copies them into its marks,
    // and the plan must have its new size because the overlay takes its own from it.
    syncSelectedFlags();
    recalculateSize();
    updateOverlay();
}

void DevicePhysical::saveLayout()
{
    auto* db = TalvoDatabase::getInstance();
    if (db == nullptr)
        return;
    // One record per icon, all written inside a single transaction.
    std::vector<juce::String> records;
    for (const auto& icon : icons)
        records.push_back(icon->toRecord());
    db->startTransaction();
    ThingModel().saveThings("DevGridPos", records);
    db->endTransaction();
}

void DevicePhysical::recalculateSize()
{
    std::vector<juce::Point<int>> positions;
    std::vector<int> labels;
    for (const auto& icon : icons)
    {
        positions.emplace_back(icon->x, icon->y);
        labels.push_back(icon->labelWidth);
    }
    juce::Point<int> viewSize;
    juce::Point<int> viewPosition;
    if (viewport != nullptr)
    {
        // The scroll position is read before the plan is resized and put back afterwards, so that
        // a new size does not by itself move the view.
        viewSize = {viewport->getWidth(), viewport->getHeight()};
        viewPosition = viewport->getViewPosition();
    }
    const auto size = PhysicalLayout::planSize(positions, labels, zoom, viewSize);
    setBounds(0, 0, size.x, size.y);
    if (viewport != nullptr)
        viewport->setViewPosition(viewPosition);
}

void DevicePhysical::updateOverlay()
{
    // Keeps both images at least one pixel wide and high, even while the plan has no size.
    const int w = juce::jmax(1, getWidth()), h = juce::jmax(1, getHeight());
    std::vector<PlanOverlay::Mark> marks;
    marks.reserve(icons.size());
    for (const auto& icon : icons)
        marks.push_back(
            {icon->x, icon->y, icon->width, icon->height, icon->deviceNumber, icon->name, icon->selected});
    bool isNew = false;
    const auto changed = overlay.update(std::move(marks), zoom, w, h, isNew);
    // A new image is noticed by the picture itself.
    if (!isNew && !changed.isEmpty())
        picture.overlayChanged(changed);
    updateComposite(w, h);
}

void DevicePhysical::updateComposite(int w, int h)
{
    if (!background.isValid())
    {
        composite = {};
        compositeKey = {};
        return;
    }
    // The key holds what the composite is drawn from. The view size starts as the plan size and
    // stands in for it when there is no viewport.
    CompositeKey key{w, h, w, h, shownLayer != nullptr, background};
    if (viewport != nullptr)
    {
        key.viewWidth = viewport->getWidth();
        key.viewHeight = viewport->getHeight();
    }
    // A new composite makes the picture draw every icon again: only when it differs.
    if (key == compositeKey && composite.isValid())
        return;
    compositeKey = key;
    composite = juce::Image(juce::Image::ARGB, w, h, true);
    juce::Graphics g(composite);
    g.fillAll(key.dark ? juce::Colours::black : juce::Colours::white);
    g.setOpacity(0.5f);
    // The background is stretched to the viewport's size and not to the plan's, so on a plan
    // larger than the view it covers only the top left part. At half opacity it mixes with the
    // black or white beneath.
    g.drawImage(background, 0, 0, key.viewWidth, key.viewHeight, 0, 0, background.getWidth(),
                background.getHeight());
}

void DevicePhysical::forgetPicture()
{
    overlay.forget();
    // Must come before updateOverlay: with the old key still in place, an unchanged composite
    // would be kept and not drawn again.
    compositeKey = {};
    updateOverlay();
    picture.clear();
    repaint();
}

void DevicePhysical::setZoom(float z)
{
    z = PhysicalLayout::heldZoom(z);
    zoom = z;
    // Each icon carries its own copy of the zoom, which has to follow the plan's.
    for (auto& icon : icons)
        icon->zoom = z;
    createDeviceIconImages(z);
    updateOverlay();
    recalculateSize();
}

void DevicePhysical::setShownLayer(DmxEngineLayer* layer)
{
    shownLayer = layer;
    if (viewport != nullptr)
    {
        // Gives the area around the plan the same colour that paint passes for the plan itself.
        viewport->colour = layer != nullptr ? juce::Colours::black : mainColour;
        viewport->repaint();
    }
}

// The flag governs the pan and tilt wedge and dot in lookOf; the configured beam does not depend
// on it. No repaint is asked for, as the timer does so on its next tick.
void DevicePhysical::setShowBeams(bool show)
{
    for (auto& icon : icons)
        icon->showBeam = show;
}

// Selects from outside without reporting back to the window, unlike the end of a mouse gesture.
void DevicePhysical::selectDevicesByNumber(const std::vector<unsigned>& numbers)
{
    selection.selectNumbers(numbers, false);
    syncSelectedFlags();
    updateOverlay();
    repaint();
}

void DevicePhysical::syncSelectedFlags()
{
    for (int i = 0; i < (int)icons.size(); ++i)
        icons[(size_t)i]->selected = selection.isSelected(i);
}

void DevicePhysical::mouseDown(const juce::MouseEvent& e)
{
    const auto m = e.getPosition();
    int hit = -1;
    // The search stops at the first icon hit, so where icons overlap the one earlier in the list
    // gets the press.
    for (int i = 0; i < (int)icons.size() && hit < 0; ++i)
        if (PhysicalLayout::hits({icons[(size_t)i]->x, icons[(size_t)i]->y}, zoom, m))
            hit = i;

    if (hit >= 0)
    {
        selection.press(hit, e.mods.isCtrlDown(), e.mods.isShiftDown(), false);
        syncSelectedFlags();
        window.currentGroup = -1;
        if (layoutMode)
        {
            dragIndex = hit;
            pressPosition = m;
            // Every icon's start is stored, not just the pressed one's, because the whole
            // selection moves together and each step is computed from these origins.
            for (auto& icon : icons)
            {
                icon->dragOriginX = icon->x;
                icon->dragOriginY = icon->y;
            }
        }
        updateOverlay();
        repaint();
        return;
    }

    if (!e.mods.isCtrlDown())
    {
        selection.clear();
        syncSelectedFlags();
        window.currentGroup = -1;
    }
    updateOverlay();
    repaint();
    rubberBandActive = true;
    rubberBand = {m.x, m.y, 1, 1};
    pressPosition = m;
}

void DevicePhysical::mouseDrag(const juce::MouseEvent& e)
{
    const auto m = e.getPosition();
    if (rubberBandActive)
    {
        // Building the rectangle from two corners gives it a positive size whichever way the mouse
        // went.
        rubberBand = juce::Rectangle<int>(pressPosition, m);
        std::vector<bool> touched;
        for (const auto& icon : icons)
        {
            const auto r = PhysicalLayout::viewBounds({icon->x, icon->y}, zoom);
            touched.push_back(r.getX() <= rubberBand.getRight() && rubberBand.getX() <= r.getRight() &&
                              r.getY() <= rubberBand.getBottom() && rubberBand.getY() <= r.getBottom());
        }
        selection.lasso(touched, e.mods.isCtrlDown());
        syncSelectedFlags();
        updateOverlay();
        repaint();
    }

    // These limits start inverted so that jmin and jmax can take over the extent of the moved
    // icons. If no icon moves, they reach scrollTarget still inverted.
    int left = 100000, right = 0, top = 100000, bottom = 0;
    if (layoutMode && dragIndex >= 0)
    {
        std::vector<juce::Point<int>> origins;
        std::vector<bool> selected;
        for (const auto& icon : icons)
        {
            origins.emplace_back(icon->dragOriginX, icon->dragOriginY);
            selected.push_back(icon->selected);
        }
        // Uses the whole distance since the press and not the last step, so rounding at a zoom
        // does not add up over a long drag.
        const auto moved = PhysicalLayout::dragPositions(origins, selected, m - pressPosition, zoom);
        for (size_t i = 0; i < icons.size(); ++i)
        {
            auto& icon = *icons[i];
            if (!icon.selected)
                continue;
            icon.x = moved[i].x;
            icon.y = moved[i].y;
            // The label is centred on the icon and may be wider than it. In plan units, an icon at
            // x = 100 with width 35 and a 65 wide label reaches from 100 + 17 - 32 = 85 to 100 +
            // 17 + 32 = 149.
            left = juce::jmin(
                left, toView(juce::jmin(icon.x, icon.x + icon.width / 2 - icon.labelWidth / 2), zoom));
            right = juce::jmax(
                right,
                toView(juce::jmax(icon.x + icon.width, icon.x + icon.width / 2 + icon.labelWidth / 2), zoom));
            top = juce::jmin(top, toView(icon.y, zoom));
            bottom = juce::jmax(bottom, toView(icon.y, zoom) + toView(icon.height + 13, zoom));
        }
        // Comes before the overlay, which takes its size from the plan, and before the scrolling
        // below, which needs the new extent.
        recalculateSize();
        updateOverlay();
        repaint();
    }

    if (viewport != nullptr)
    {
        const auto visible = viewport->getViewArea();
        viewport->setViewPosition(PhysicalLayout::scrollTarget(visible, left, right, top, bottom));
    }
}

void DevicePhysical::mouseUp(const juce::MouseEvent&)
{
    if (rubberBandActive)
    {
        rubberBandActive = false;
        repaint();
    }
    if (dragIndex >= 0)
    {
        dragIndex = -1;
        // Set for any press on an icon in layout mode, moved or not; the timer does the saving.
        dirty = true;
        repaint();
    }
    window.notifyProgrammer();
    DevicesWindow::highlightSelectedDevices();
    // An open beam dialog follows the first device in selection order, not the one last clicked.
    if (beamWindow->isVisible() && !selection.getOrder().empty())
        beamWindow->loadFrom(*icons[(size_t)selection.getOrder().front()]);
    window.mirrorSelection(*this);
}

bool DevicePhysical::arrangeSelected(int menuId)
{
    const auto& order = selection.getOrder();
    if (order.size() < 2)
    {
        PromptService::showMessage(
            juce::translate("Arrange error"),
            juce::translate("Select at least two devices first. (You can do this from the "
                            "grid/list tabs, or from the command line)"));
        return false;
    }
    std::vector<juce::Point<int>> positions;
    // Positions are passed in selection order, so arranged[k] belongs to the icon order[k] and the
    // order of picking reaches the arrangement.
    for (int i : order)
        positions.emplace_back(icons[(size_t)i]->x, icons[(size_t)i]->y);
    const auto arranged =
        PhysicalLayout::arrange(static_cast<PhysicalLayout::Arrangement>(menuId), positions, zoom);
    for (size_t k = 0; k < order.size(); ++k)
    {
        icons[(size_t)order[k]]->x = arranged[k].x;
        icons[(size_t)order[k]]->y = arranged[k].y;
    }
    saveLayout();
    updateOverlay();
    return true;
}

// Copies just the values flagged as changed, so icons with different beams keep what the operator
// did not touch. The casts drop the fraction: a direction of 12.9 is stored as 12.
void DevicePhysical::beamSettingsChanged()
{
    auto& beams = *beamWindow;
    for (int i : selection.getOrder())
    {
        auto& icon = *icons[(size_t)i];
        if (beams.colourChanged)
        {
            icon.red = beams.colour.getRed();
            icon.green = beams.colour.getGreen();
            icon.blue = beams.colour.getBlue();
        }
        if (beams.directionChanged)
            icon.direction = (int)beams.direction;
        if (beams.powerChanged)
            icon.power = (int)beams.power;
        if (beams.beamWidthChanged)
            icon.beamWidth = (int)beams.beamWidth;
    }
    updateOverlay();
    repaint();
    dirty = true;
}

void DevicePhysical::timerCallback()
{
    // Ten ticks of 100 ms count up and the eleventh checks the flag, so a change is saved after
    // about 1.1 seconds at most, and the many steps of a slider drag share one save.
    if (ticks >= 10)
    {
        ticks = 0;
        if (dirty)
        {
            // Cleared before saving, so a change flagged while the save runs is kept for the next
            // round.
            dirty = false;
            saveLayout();
        }
    }
    else
    {
        ++ticks;
    }
    repaint();
}

void DevicePhysical::dbChanged(const char* table, int, DbChangeType)
{
    // The proxies are rebuilt by the patch window, which made the change; the window
    // around this view hears of that rebuild and refreshes it again.
    if (juce::String(table) != "PatchedFixtures")
        return;
    doRefresh();
    updateOverlay();
    repaint();
}

void DevicePhysical::paint(juce::Graphics& g)
{
    std::vector<IconLook> looks;
    looks.reserve(icons.size());
    for (const auto& icon : icons)
        looks.push_back(lookOf(*icon));
    picture.paint(g, getLocalBounds(), composite, shownLayer != nullptr ? juce::Colours::black : mainColour,
                  std::move(looks), overlay.getImage());
    if (rubberBandActive)
    {
        g.setColour(darkestColour);
        g.drawRect(rubberBand, 1);
    }
}

IconLook DevicePhysical::lookOf(const DeviceIcon& icon) const
{
    IconLook look;
    look.x = icon.x;
    look.y = icon.y;
    look.width = icon.width;
    look.height = icon.height;
    look.zoom = zoom;

    auto* L = shownLayer;
    // Starts from the configured colour, which getDynamicColour can replace with the live one. If
    // only the dimmer is live, the icon is therefore shown in its configured colour.
    int red = icon.red, green = icon.green, blue = icon.blue;
    const auto dimmer = ShownAttributes::liveDimmer(icon.dimmerProxy, L);
    const int D = dimmer.value_or(255);
    const bool dimmerLive = dimmer.has_value();
    const bool colourLive =
        L != nullptr && icon.rgbProxy != nullptr && icon.rgbProxy->getDynamicColour(L, red, green, blue);
    const bool live = colourLive || dimmerLive;

    // Pan and tilt, read once for the wedge and the dot.
    if (icon.showBeam && L != nullptr && icon.panTiltProxy != nullptr)
    {
        const auto* pt = icon.panTiltProxy;
        const int pan = pt->engineChannel(pt->panOffset), tilt = pt->engineChannel(pt->tiltOffset);
        const bool panActive = pan >= 0 && L->isChannelActive((unsigned)pan);
        const bool tiltActive = tilt >= 0 && L->isChannelActive((unsigned)tilt);
        if (panActive || tiltActive)
        {
            // One active channel is enough to get here; the other is read even if inactive, and
            // counts as 0 if the fixture has none.
            const int P = pan >= 0 ? L->getDynamicChannelVal((unsigned)pan) : 0;
            const int T = tilt >= 0 ? L->getDynamicChannelVal((unsigned)tilt) : 0;
            look.dot = true;
            look.pan = P;
            look.tilt = T;
            // 128 is the centre for both, and a higher tilt gives a lower py.
            const int px = P - 128, py = 128 - T;
            // Testing py first avoids a division by zero. Pan 228 with tilt 128 gives px = 100, py
            // = 0, an angle of half pi and a radius R of 50.
            float a = py != 0 ? std::atan((float)px / (float)py)
                              : (px >= 0 ? juce::MathConstants<float>::halfPi
                                         : -juce::MathConstants<float>::halfPi);
            // atan covers only half a circle, so a negative py needs the other half added: pan 128
            // with tilt 228 gives 0 + pi.
            if (py < 0)
                a += juce::MathConstants<float>::pi;
            const int R = (int)(0.5 * std::sqrt((double)(px * px + py * py)));
            // Close to the centre the radius truncates to 0, which leaves the dot without a wedge.
            if (R > 0)
                look.wedge = {true, R, a - 0.4f, a + 0.4f,
                              live ? juce::Colour((juce::uint8)red, (juce::uint8)green, (juce::uint8)blue,
                                                  (juce::uint8)juce::jlimit(0, 255, D))
                                   : juce::Colours::white};
        }
    }

    // The configured beam appears only while the fixture has a live colour or dimmer, and a power
    // of 0 hides it.
    if (live && icon.power > 0)
    {
        // Without a live dimmer the strongest colour part serves as the level: 200, 100, 0 gives
        // 200 and an alpha of 0.75 * 200 = 150.
        const int level = dimmerLive ? D : juce::jmax(red, green, blue);
        const auto alpha = (juce::uint8)juce::jlimit(0, 255, juce::roundToInt(0.75 * level));
        const float half = juce::degreesToRadians((float)icon.beamWidth / 2.0f);
        const float dir = juce::degreesToRadians((float)icon.direction);
        // The width is split evenly around the direction: 180 degrees with a width of 30 spans 165
        // to 195, converted to radians.
        look.beam = {true, icon.power, dir - half, dir + half,
                     juce::Colour((juce::uint8)red, (juce::uint8)green, (juce::uint8)blue, alpha)};
    }

    look.fill = mainColour;
    if (L != nullptr && live)
    {
        const int level = dimmerLive ? D : juce::jmax(red, green, blue);
        // withBrightness replaces the brightness and does not scale it, so a red of 100 with the
        // dimmer at 255 is filled as full red. Without a dimmer the level is the colour's own
        // brightness, which leaves it as it was.
        look.fill = juce::Colour((juce::uint8)red, (juce::uint8)green, (juce::uint8)blue)
                        .withBrightness((float)level / 255.0f);
    }
    return look;
}
