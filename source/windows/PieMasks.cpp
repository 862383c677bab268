/*
 * Renders each distinct pie or solid shape once as coverage and blends that in the colour asked
 * for. A blend looks its shape up in a map, renders and counts it on a miss, then goes through the
 * clip's rectangles row by row. Masks are held relative to the shape's origin, so one serves icons
 * at different positions. Both maps share one byte count and are emptied together, so a reference
 * from maskOf may end with a later maskOf call.
 */
#include "windows/PieMasks.h"

#include "windows/MaskBlend.h"

namespace
{
void blendRows(const juce::Image::BitmapData& dest, const juce::Image::BitmapData& mask,
               const std::vector<std::pair<int, int>>& spans, juce::Point<int> maskAt,
               juce::Rectangle<int> area, const MaskBlend& colour)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        // The area must lie within the placed mask, since its rows index the spans directly.
        const auto& span = spans[(size_t)(y - maskAt.y)];
        const int from = juce::jmax(area.getX(), maskAt.x + span.first);
        const int to = juce::jmin(area.getRight(), maskAt.x + span.second);
        if (from < to)
            colour.row(dest.getPixelPointer(from, y), dest.pixelStride,
                       mask.getPixelPointer(from - maskAt.x, y - maskAt.y), to - from);
    }
}
} // namespace

juce::Path PieMasks::pathOf(const Shape& shape)
{
    const auto box = shape.ellipse.toFloat();
    juce::Path path;
    // The box shrinks about its centre, so the pie still starts from the same point. A cut wider
    // than the box changes nothing.
    path.addPieSegment(box.withSizeKeepingCentre(juce::jmin(box.getWidth(), shape.cut),
                                                 juce::jmin(box.getHeight(), shape.cut)),
                       shape.from, shape.to, 0.0f);
    return path;
}

juce::Path PieMasks::pathOf(const Solid& solid)
{
    juce::Path path;
    const juce::Rectangle<float> box((float)solid.width, (float)solid.height);
    if (solid.ellipse)
        path.addEllipse(box);
    else if (solid.radius > 0)
        path.addRoundedRectangle(box, (float)solid.radius);
    else
        path.addRectangle(box);
    return path;
}

PieMasks::Mask PieMasks::render(const juce::Path& path, const juce::FillType& fill)
{
    // The extra pixel on each side leaves room for soft edges: a rectangle 10 wide at 0 gets a
    // mask 12 wide placed at -1.
    const auto area = path.getBounds().getSmallestIntegerContainer().expanded(1);
    Mask mask{juce::Image(juce::Image::SingleChannel, juce::jmax(1, area.getWidth()),
                          juce::jmax(1, area.getHeight()), true),
              area.getPosition(),
              {}};
    {
        juce::Graphics g(mask.alpha);
        // Moves the path's top left, often negative, into the mask. The gradient shifts with it,
        // as its centre is the shape's origin.
        g.setOrigin(-area.getPosition());
        g.setFillType(fill);
        g.fillPath(path);
    }
    // Each row's covered span, so blending skips the empty corners of the box.
    const juce::Image::BitmapData data(mask.alpha, juce::Image::BitmapData::readOnly);
    mask.spans.resize((size_t)data.height);
    for (int y = 0; y < data.height; ++y)
    {
        // An uncovered row ends as {width, 0}, a reversed span that blendRows skips because its
        // start is not below its end.
        int first = data.width, last = -1;
        for (int x = 0; x < data.width; ++x)
            if (*data.getPixelPointer(x, y) != 0)
            {
                first = juce::jmin(first, x);
                last = x;
            }
        mask.spans[(size_t)y] = {first, last + 1};
    }
    return mask;
}

void PieMasks::account(const Mask& mask)
{
    const size_t cost =
        (size_t)mask.alpha.getWidth() * (size_t)mask.alpha.getHeight() + mask.spans.size() * 8 + sizeof(Mask);
    // A mask that exceeds the limit by itself is still kept; the count then restarts at its cost.
    if (bytes + cost > maxBytes)
    {
        masks.clear();
        solids.clear();
        bytes = 0;
    }
    bytes += cost;
}

const PieMasks::Mask& PieMasks::maskOf(const Shape& shape)
{
    if (auto found = masks.find(shape); found != masks.end())
        return found->second;
    auto mask =
        render(pathOf(shape), juce::ColourGradient(juce::Colours::white, 0.0f, 0.0f,
                                                   juce::Colours::white.withAlpha((juce::uint8)0),
                                                   (float)shape.fadeOut.x, (float)shape.fadeOut.y, true));
    // Counting comes before storing because it may empty both maps. In the other order the new
    // mask could be dropped and the returned reference left dangling.
    account(mask);
    return masks.emplace(shape, std::move(mask)).first->second;
}

const PieMasks::Mask& PieMasks::maskOf(const Solid& solid)
{
    if (auto found = solids.find(solid); found != solids.end())
        return found->second;
    auto mask = render(pathOf(solid), juce::Colours::white);
    account(mask);
    return solids.emplace(solid, std::move(mask)).first->second;
}

void PieMasks::blend(juce::Image& target, const juce::RectangleList<int>& clip, const Shape& shape,
                     juce::Point<int> centre, juce::Colour colour)
{
    blend(target, clip, maskOf(shape), centre, colour);
}

void PieMasks::blend(juce::Image& target, const juce::RectangleList<int>& clip, const Solid& solid,
                     juce::Point<int> topLeft, juce::Colour colour)
{
    blend(target, clip, maskOf(solid), topLeft, colour);
}

void PieMasks::blend(juce::Image& target, const juce::RectangleList<int>& clip, const Mask& mask,
                     juce::Point<int> origin, juce::Colour colour)
{
    // For a pie centred at x 100 whose mask starts at -41, the mask's left edge falls on 59.
    const auto at = origin + mask.at;
    // Cutting to the target keeps the rows and columns blended later inside both images.
    const auto bounds = juce::Rectangle<int>(at.x, at.y, mask.alpha.getWidth(), mask.alpha.getHeight())
                            .getIntersection(target.getBounds());
    if (bounds.isEmpty() || !clip.intersectsRectangle(bounds))
        return;
    const juce::Image::BitmapData dest(target, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData alpha(mask.alpha, juce::Image::BitmapData::readOnly);
    const MaskBlend blender(colour);
    // Rectangles put into a RectangleList with add do not overlap, so a translucent colour is not
    // blended twice on a pixel.
    for (const auto& r : clip)
    {
        const auto area = r.getIntersection(bounds);
        if (!area.isEmpty())
            blendRows(dest, alpha, mask.spans, at, area, blender);
    }
}
