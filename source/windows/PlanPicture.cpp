#include "windows/PlanPicture.h"

#include "windows/PhysicalLayout.h"

#include <algorithm>
#include <cstring>
#include <optional>

using PhysicalLayout::toView;

juce::Point<int> IconLook::centre() const
{
    return {toView(x + width / 2, zoom), toView(y + height / 2, zoom)};
}

PieMasks::Shape IconLook::shapeOf(const Pie& pie) const
{
    const int reach = pie.reach;
    const int side = toView(4 * reach, zoom);
    const auto c = centre();
    const juce::Point<int> fadeOut(toView(x - reach, zoom), toView(y - reach, zoom));
    // Past the gradient's end every pixel is transparent: the pie is cut there,
    // which leaves the picture as it was and spares most of the blending.
    const float visible = 2.0f * (c.toFloat().getDistanceFrom(fadeOut.toFloat()) + 1.0f);
    return {juce::Rectangle<int>(toView(x - 2 * reach + width / 2, zoom),
                                 toView(y - 2 * reach + height / 2, zoom), side, side) -
                c,
            fadeOut - c, visible, pie.from, pie.to};
}

juce::Path IconLook::piePath(const Pie& pie) const
{
    auto path = PieMasks::pathOf(shapeOf(pie));
    const auto c = centre();
    path.applyTransform(juce::AffineTransform::translation((float)c.x, (float)c.y));
    return path;
}

void IconLook::paint(juce::Graphics& g) const
{
    for (const auto* pie : {&wedge, &beam})
        if (pie->shown)
        {
            const auto c = centre().toFloat();
            const juce::Point<float> fadeOut((float)toView(x - pie->reach, zoom),
                                             (float)toView(y - pie->reach, zoom));
            g.setGradientFill(
                juce::ColourGradient(pie->colour, c, pie->colour.withAlpha((juce::uint8)0), fadeOut, true));
            g.fillPath(piePath(*pie));
        }
    paintBody(g);
}

void IconLook::paint(juce::Image& picture, const juce::RectangleList<int>& clip, PieMasks& masks) const
{
    for (const auto* pie : {&wedge, &beam})
        if (pie->shown)
            masks.blend(picture, clip, shapeOf(*pie), centre(), pie->colour);
    const juce::Rectangle<int> body(toView(x, zoom), toView(y, zoom), toView(width, zoom),
                                    toView(height, zoom));
    masks.blend(picture, clip,
                PieMasks::Solid{false, body.getWidth(), body.getHeight(),
                                body.getWidth() <= 19 ? 0 : (int)(5 * zoom)},
                body.getPosition(), fill);
    if (dot)
    {
        const auto at = dotAt();
        for (const auto& [inset, colour] : {std::pair{0, juce::Colours::black}, {1, juce::Colours::white}})
        {
            const int side = (int)((6 - 2 * inset) * zoom);
            masks.blend(picture, clip, PieMasks::Solid{true, side, side, 0},
                        {toView(at.x + inset, zoom), toView(at.y + inset, zoom)}, colour);
        }
    }
}

juce::Point<int> IconLook::dotAt() const
{
    return {x + width * pan / 255 - 3, y + height * tilt / 255 - 3};
}

void IconLook::paintBody(juce::Graphics& g) const
{
    const juce::Rectangle<int> body(toView(x, zoom), toView(y, zoom), toView(width, zoom),
                                    toView(height, zoom));
    g.setColour(fill);
    if (body.getWidth() <= 19)
        g.fillRect(body);
    else
        g.fillRoundedRectangle(body.toFloat(), (float)(int)(5 * zoom));

    if (dot)
    {
        const auto at = dotAt();
        g.setColour(juce::Colours::black);
        g.fillEllipse((float)toView(at.x, zoom), (float)toView(at.y, zoom), (float)(int)(6 * zoom),
                      (float)(int)(6 * zoom));
        g.setColour(juce::Colours::white);
        g.fillEllipse((float)toView(at.x + 1, zoom), (float)toView(at.y + 1, zoom), (float)(int)(4 * zoom),
                      (float)(int)(4 * zoom));
    }
}

juce::Rectangle<int> IconLook::bounds(PieMasks& masks) const
{
    auto area =
        juce::Rectangle<int>(toView(x, zoom), toView(y, zoom), toView(width, zoom), toView(height, zoom));
    for (const auto* pie : {&wedge, &beam})
        if (pie->shown)
            area = area.getUnion(masks.areaOf(shapeOf(*pie)) + centre());
    if (dot)
        area = area.getUnion(
            {toView(dotAt().x, zoom), toView(dotAt().y, zoom), (int)(6 * zoom) + 1, (int)(6 * zoom) + 1});
    // Anti-aliasing reaches into the next pixel.
    return area.expanded(2);
}

void PlanPicture::paintAll(juce::Graphics& g, const juce::Image& composite, juce::Colour ground,
                           const std::vector<IconLook>& looks)
{
    if (composite.isValid())
        g.drawImageAt(composite, 0, 0);
    else
        g.fillAll(ground);
    for (const auto& look : looks)
        look.paint(g);
}

void PlanPicture::keepOutside(juce::RectangleList<int>& region, juce::Rectangle<int> visible,
                              juce::RectangleList<int>& stale)
{
    stale = region;
    stale.subtract(visible);
    // A stale area of many pieces is kept as their bounds: redrawing a little more
    // later is cheaper than clipping to every piece.
    if (stale.getNumRectangles() > 16)
        stale = stale.getBounds();
    region.clipTo(visible);
}

void PlanPicture::paint(juce::Graphics& g, juce::Rectangle<int> planBounds, const juce::Image& composite,
                        juce::Colour ground, std::vector<IconLook> looks, const juce::Image& overlay)
{
    // On a scaled display a cached image would be resampled: draw directly. What
    // is kept is not brought up to date meanwhile, so it is let go.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        clear();
        paintAll(g, composite, ground, looks);
        if (overlay.isValid())
            g.drawImageAt(overlay, 0, 0);
        return;
    }

    const juce::Rectangle<int> area(juce::jmax(1, planBounds.getWidth()),
                                    juce::jmax(1, planBounds.getHeight()));
    // An opaque picture is copied to the screen instead of blended, which halves
    // the cost of a repaint; the composite is opaque but may be smaller than the
    // plan (until the next overlay update after a zoom).
    const bool opaque = composite.isValid() ? composite.getBounds().contains(area) : ground.isOpaque();
    const auto format = opaque ? juce::Image::RGB : juce::Image::ARGB;
    // The images have a spare column right of the plan, see below.
    const auto stored = area.withWidth(area.getWidth() + 1);
    bool whole = !icons.isValid() || icons.getBounds() != stored || icons.getFormat() != format ||
                 composite != drawnComposite || ground != drawnGround || looks.size() != drawnLooks.size();

    std::vector<juce::Rectangle<int>> bounds(looks.size());
    juce::RectangleList<int> region;
    if (!whole)
    {
        size_t changed = 0;
        for (size_t i = 0; i < looks.size() && !whole; ++i)
        {
            if (looks[i] == drawnLooks[i])
            {
                bounds[i] = drawnBounds[i];
                continue;
            }
            bounds[i] = looks[i].bounds(masks);
            region.add(drawnBounds[i]);
            region.add(bounds[i]);
            // With most icons changing, one whole redraw beats merging the areas.
            whole = ++changed * 4 > looks.size();
        }
    }
    if (whole)
    {
        for (auto* image : {&icons, &shown})
            if (image->getBounds() != stored || image->getFormat() != format)
                *image = juce::Image(format, stored.getWidth(), stored.getHeight(), true);
        region = area;
        iconsStale.clear();
        shownStale.clear();
        for (size_t i = 0; i < looks.size(); ++i)
            bounds[i] = looks[i].bounds(masks);
    }
    // Only what is in sight is drawn now; the rest stays stale until it shows.
    const auto visible = g.getClipBounds().getIntersection(area);
    region.add(iconsStale);
    region.clipTo(area);
    keepOutside(region, visible, iconsStale);

    if (!region.isEmpty())
    {
        // A path crossing the right edge of the clip's bounds is cut one 256th of
        // a pixel short, which dims that column a step. With the spare column in
        // the clip every redraw, partial or whole, puts that column out of sight.
        auto clip = region;
        const juce::Rectangle<int> spare(area.getRight(), region.getBounds().getY(), 1,
                                         region.getBounds().getHeight());
        clip.add(spare);
        // An opaque ground covers the plan: only the spare column, which a
        // composite may not reach, needs clearing first.
        if (opaque)
            icons.clear(spare);
        else
            for (const auto& r : clip)
                icons.clear(r);
        {
            juce::Graphics ig(icons);
            ig.reduceClipRegion(clip);
            if (composite.isValid())
                ig.drawImageAt(composite, 0, 0);
            else
                ig.fillAll(ground);
        }
        for (size_t i = 0; i < looks.size(); ++i)
            if (region.intersectsRectangle(bounds[i]))
                looks[i].paint(icons, clip, masks);
    }

    // The overlay goes on a copy, so a new selection only costs two copies of the
    // area it changed.
    if (overlay != drawnOverlay)
    {
        region = area;
        overlayRuns.read(overlay);
    }
    else if (!overlayDirty.isEmpty())
    {
        overlayRuns.reread(overlayDirty);
        overlayDirty.clipTo(area);
        region.add(overlayDirty);
    }
    overlayDirty.clear();
    region.add(shownStale);
    keepOutside(region, visible, shownStale);
    if (!region.isEmpty())
        compose(region);

    drawnComposite = composite;
    drawnOverlay = overlay;
    drawnGround = ground;
    drawnLooks = std::move(looks);
    drawnBounds = std::move(bounds);
    g.drawImageAt(shown.getClippedImage(area), 0, 0);
}

namespace
{
// Appends the runs of covered pixels of [first, last) of one row.
void scanRow(const juce::PixelARGB* row, int first, int last, std::vector<std::pair<int, int>>& runs)
{
    for (int x = first; x < last;)
    {
        if (row[x].getAlpha() == 0)
        {
            ++x;
            continue;
        }
        const int start = x;
        while (x < last && row[x].getAlpha() != 0)
            ++x;
        runs.emplace_back(start, x);
    }
}
} // namespace

void PlanPicture::OverlayRuns::read(const juce::Image& overlay)
{
    image = !overlay.isValid() || overlay.getFormat() == juce::Image::ARGB
                ? overlay
                : overlay.convertedToFormat(juce::Image::ARGB);
    rows.clear();
    if (!image.isValid())
        return;
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    rows.resize((size_t)data.height);
    for (int y = 0; y < data.height; ++y)
        scanRow(reinterpret_cast<const juce::PixelARGB*>(data.getLinePointer(y)), 0, data.width,
                rows[(size_t)y]);
}

void PlanPicture::OverlayRuns::reread(const juce::RectangleList<int>& area)
{
    if (!image.isValid())
        return;
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    std::vector<Run> kept;
    for (const auto& dirty : area)
    {
        const auto r = dirty.getIntersection(image.getBounds());
        for (int y = r.getY(); y < r.getBottom(); ++y)
        {
            // Runs reaching out of the area keep their parts outside it.
            auto& runs = rows[(size_t)y];
            kept.clear();
            for (const auto& [first, last] : runs)
            {
                if (last <= r.getX() || first >= r.getRight())
                {
                    kept.emplace_back(first, last);
                    continue;
                }
                if (first < r.getX())
                    kept.emplace_back(first, r.getX());
                if (last > r.getRight())
                    kept.emplace_back(r.getRight(), last);
            }
            scanRow(reinterpret_cast<const juce::PixelARGB*>(data.getLinePointer(y)), r.getX(), r.getRight(),
                    kept);
            std::sort(kept.begin(), kept.end());
            runs.swap(kept);
        }
    }
}

namespace
{
// Lays overlay pixels first to last over a row as drawing the overlay would.
template <class Pixel> void layOn(Pixel* row, const juce::PixelARGB* overlay, int first, int last)
{
    for (int x = first; x < last; ++x)
        if (overlay[x].getAlpha() == 255)
            row[x].set(overlay[x]); // what blending an opaque pixel gives
        else
            row[x].blend(overlay[x]);
}
} // namespace

void PlanPicture::compose(const juce::RectangleList<int>& region)
{
    const juce::Image::BitmapData to(shown, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData from(icons, juce::Image::BitmapData::readOnly);
    std::optional<juce::Image::BitmapData> over;
    if (overlayRuns.image.isValid())
        over.emplace(overlayRuns.image, juce::Image::BitmapData::readOnly);
    const bool rgb = shown.getFormat() == juce::Image::RGB;
    for (const auto& r : region)
        for (int y = r.getY(); y < r.getBottom(); ++y)
        {
            std::memcpy(to.getPixelPointer(r.getX(), y), from.getPixelPointer(r.getX(), y),
                        (size_t)(r.getWidth() * to.pixelStride));
            if (!over || y >= over->height)
                continue;
            for (const auto& run : overlayRuns.rows[(size_t)y])
            {
                const int first = juce::jmax(r.getX(), run.first);
                const int last = juce::jmin(r.getRight(), run.second);
                const auto* source = reinterpret_cast<const juce::PixelARGB*>(over->getLinePointer(y));
                if (rgb)
                    layOn(reinterpret_cast<juce::PixelRGB*>(to.getLinePointer(y)), source, first, last);
                else
                    layOn(reinterpret_cast<juce::PixelARGB*>(to.getLinePointer(y)), source, first, last);
            }
        }
}
