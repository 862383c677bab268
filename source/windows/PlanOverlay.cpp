#include "windows/PlanOverlay.h"

#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"
#include "windows/DevicePhysical.h"
#include "windows/PhysicalLayout.h"

#include <cmath>

using PhysicalLayout::toView;

juce::Rectangle<int> PlanOverlay::areaOf(const Mark& m, float z)
{
    // The name's box with room for its text below it, and the selection marker (60
    // units square from 2 units up and left); outlines and text may reach a few
    // pixels past their boxes.
    const int half = PhysicalLayout::labelBoxExtra / 2;
    const int bottom = juce::jmax(m.height + 3 + 10 + (int)std::ceil(defFontSz), 58);
    return juce::Rectangle<int>::leftTopRightBottom(
               toView(juce::jmin(m.x - half, m.x - 2), z), toView(m.y - 2, z),
               toView(juce::jmax(m.x + m.width + half, m.x + 58), z), toView(m.y + bottom, z))
        .expanded(3 + (int)std::ceil(z));
}

juce::RectangleList<int> PlanOverlay::update(std::vector<Mark> newMarks, float z, int w, int h, bool& isNew)
{
    isNew = !image.isValid() || image.getWidth() != w || image.getHeight() != h || zoom != z ||
            newMarks.size() != marks.size() || drawnOutline != darkestColour || drawnText != textColour ||
            drawnFontSize != defFontSz;
    // With many marks changed (a dragged selection), one fresh drawing beats
    // merging their areas.
    size_t changedMarks = 0;
    for (size_t i = 0; i < marks.size() && !isNew; ++i)
        if (marks[i] != newMarks[i])
            isNew = ++changedMarks > 8 && changedMarks * 4 > marks.size();
    if (isNew)
    {
        image = juce::Image(juce::Image::ARGB, juce::jmax(1, w), juce::jmax(1, h), true);
        marks = std::move(newMarks);
        zoom = z;
        drawnOutline = darkestColour;
        drawnText = textColour;
        drawnFontSize = defFontSz;
        draw(image.getBounds());
        return {};
    }
    juce::RectangleList<int> changed;
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i] != newMarks[i])
        {
            changed.add(areaOf(marks[i], zoom));
            changed.add(areaOf(newMarks[i], zoom));
        }
    marks = std::move(newMarks);
    changed.clipTo(image.getBounds());
    for (const auto& r : changed)
        image.clear(r);
    if (!changed.isEmpty())
        draw(changed);
    return changed;
}

void PlanOverlay::draw(const juce::RectangleList<int>& area)
{
    // A path crossing the right edge of the clip's bounds is cut one 256th of a
    // pixel short, which dims that column a step; a drawing of the whole image has
    // that edge outside the image. So the clip reaches one spare column further,
    // whose pixels are put back afterwards.
    const auto bounds = area.getBounds();
    auto spare = juce::Rectangle<int>(bounds.getRight(), bounds.getY(), 1, bounds.getHeight())
                     .getIntersection(image.getBounds());
    if (spare.isEmpty()) // past the image, where the drawing stops anyway
        spare = {};
    std::vector<juce::PixelARGB> kept((size_t)spare.getHeight());
    {
        const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
        for (int y = spare.getY(); y < spare.getBottom(); ++y)
            kept[(size_t)(y - spare.getY())] =
                *reinterpret_cast<const juce::PixelARGB*>(data.getPixelPointer(spare.getX(), y));
    }
    drawMarks(area, spare);
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    for (int y = spare.getY(); y < spare.getBottom(); ++y)
        *reinterpret_cast<juce::PixelARGB*>(data.getPixelPointer(spare.getX(), y)) =
            kept[(size_t)(y - spare.getY())];
}

void PlanOverlay::drawMarks(const juce::RectangleList<int>& area, juce::Rectangle<int> spare)
{
    juce::Graphics g(image);
    auto clip = area;
    clip.add(spare);
    g.reduceClipRegion(clip);
    const float s = defFontSz * zoom;
    const auto& marker = createDeviceIconImages(zoom);
    if (s >= 6)
        g.setFont(AppFonts::arial(s, true));
    // Every mark reaching into the area, in list order, as a drawing of the whole
    // image lays them.
    for (const auto& m : marks)
    {
        if (!area.intersectsRectangle(areaOf(m, zoom)))
            continue;
        const juce::Rectangle<int> outline(toView(m.x, zoom), toView(m.y, zoom), toView(m.width, zoom),
                                           toView(m.height, zoom));
        g.setColour(drawnOutline);
        g.drawRoundedRectangle(outline.toFloat(), 5 * zoom, zoom);
        if (s >= 6)
        {
            g.setColour(drawnText);
            g.drawText(juce::String(m.deviceNumber), outline, juce::Justification::centredTop, true);
            g.drawText(m.name,
                       juce::Rectangle<int>(toView(m.x - PhysicalLayout::labelBoxExtra / 2, zoom),
                                            toView(m.y + m.height + 3, zoom),
                                            toView(m.width + PhysicalLayout::labelBoxExtra, zoom),
                                            toView(10, zoom)),
                       juce::Justification::centredTop, true);
        }
        if (m.selected && marker.isValid())
            g.drawImageAt(marker, toView(m.x - 2, zoom), toView(m.y - 2, zoom));
    }
}
