#include "windows/PlanPicture.h"

#include "windows/PhysicalLayout.h"

using PhysicalLayout::toView;

juce::Point<float> IconLook::centre() const
{
    return {(float)toView(x + width / 2, zoom), (float)toView(y + height / 2, zoom)};
}

juce::Path IconLook::piePath(const Pie& pie) const
{
    const int reach = pie.reach;
    const float side = (float)toView(4 * reach, zoom);
    const juce::Rectangle<float> ellipse((float)toView(x - 2 * reach + width / 2, zoom),
                                         (float)toView(y - 2 * reach + height / 2, zoom), side, side);
    const juce::Point<float> fadeOut((float)toView(x - reach, zoom), (float)toView(y - reach, zoom));
    // Past the gradient's end every pixel is transparent: the pie is cut there,
    // which leaves the picture as it was and spares most of the blending.
    const float visible = 2.0f * (centre().getDistanceFrom(fadeOut) + 1.0f);
    juce::Path path;
    path.addPieSegment(ellipse.withSizeKeepingCentre(juce::jmin(side, visible), juce::jmin(side, visible)),
                       pie.from, pie.to, 0.0f);
    return path;
}

void IconLook::paint(juce::Graphics& g) const
{
    for (const auto* pie : {&wedge, &beam})
        if (pie->shown)
        {
            const juce::Point<float> fadeOut((float)toView(x - pie->reach, zoom),
                                             (float)toView(y - pie->reach, zoom));
            g.setGradientFill(juce::ColourGradient(pie->colour, centre(),
                                                   pie->colour.withAlpha((juce::uint8)0), fadeOut, true));
            g.fillPath(piePath(*pie));
        }

    const juce::Rectangle<int> body(toView(x, zoom), toView(y, zoom), toView(width, zoom),
                                    toView(height, zoom));
    g.setColour(fill);
    if (body.getWidth() <= 19)
        g.fillRect(body);
    else
        g.fillRoundedRectangle(body.toFloat(), (float)(int)(5 * zoom));

    if (dot)
    {
        g.setColour(juce::Colours::black);
        g.fillEllipse((float)toView(x + width * pan / 255 - 3, zoom),
                      (float)toView(y + height * tilt / 255 - 3, zoom), (float)(int)(6 * zoom),
                      (float)(int)(6 * zoom));
        g.setColour(juce::Colours::white);
        g.fillEllipse((float)toView(x + width * pan / 255 - 2, zoom),
                      (float)toView(y + height * tilt / 255 - 2, zoom), (float)(int)(4 * zoom),
                      (float)(int)(4 * zoom));
    }
}

juce::Rectangle<int> IconLook::bounds() const
{
    auto area =
        juce::Rectangle<int>(toView(x, zoom), toView(y, zoom), toView(width, zoom), toView(height, zoom));
    for (const auto* pie : {&wedge, &beam})
        if (pie->shown)
            area = area.getUnion(piePath(*pie).getBounds().getSmallestIntegerContainer());
    if (dot)
        area =
            area.getUnion({toView(x + width * pan / 255 - 3, zoom), toView(y + height * tilt / 255 - 3, zoom),
                           (int)(6 * zoom) + 1, (int)(6 * zoom) + 1});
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

void PlanPicture::paint(juce::Graphics& g, juce::Rectangle<int> planBounds, const juce::Image& composite,
                        juce::Colour ground, std::vector<IconLook> looks, const juce::Image& overlay)
{
    // On a scaled display a cached image would be resampled: draw directly.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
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
            bounds[i] = looks[i].bounds();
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
        for (size_t i = 0; i < looks.size(); ++i)
            bounds[i] = looks[i].bounds();
    }
    region.clipTo(area);

    if (!region.isEmpty())
    {
        // A path crossing the right edge of the clip's bounds is cut one 256th of
        // a pixel short, which dims that column a step. With the spare column in
        // the clip every redraw, partial or whole, puts that column out of sight.
        auto clip = region;
        clip.add({area.getRight(), region.getBounds().getY(), 1, 1});
        for (const auto& r : clip)
            icons.clear(r);
        juce::Graphics ig(icons);
        ig.reduceClipRegion(clip);
        if (composite.isValid())
            ig.drawImageAt(composite, 0, 0);
        else
            ig.fillAll(ground);
        for (size_t i = 0; i < looks.size(); ++i)
            if (region.intersectsRectangle(bounds[i]))
                looks[i].paint(ig);
    }

    // The overlay goes on a copy, so a new selection only costs two copies.
    if (overlay != drawnOverlay)
        region = area;
    if (!region.isEmpty())
    {
        for (const auto& r : region)
            shown.clear(r);
        juce::Graphics sg(shown);
        sg.reduceClipRegion(region);
        sg.drawImageAt(icons, 0, 0);
        if (overlay.isValid())
            sg.drawImageAt(overlay, 0, 0);
    }

    drawnComposite = composite;
    drawnOverlay = overlay;
    drawnGround = ground;
    drawnLooks = std::move(looks);
    drawnBounds = std::move(bounds);
    g.drawImageAt(shown.getClippedImage(area), 0, 0);
}
