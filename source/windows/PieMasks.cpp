#include "windows/PieMasks.h"

namespace
{
template <class Pixel>
void blendRows(const juce::Image::BitmapData& dest, const juce::Image::BitmapData& mask,
               juce::Point<int> maskAt, juce::Rectangle<int> area, juce::PixelARGB colour)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        auto* d = reinterpret_cast<Pixel*>(dest.getPixelPointer(area.getX(), y));
        const auto* m = mask.getPixelPointer(area.getX() - maskAt.x, y - maskAt.y);
        for (int x = area.getWidth(); --x >= 0; ++d, m += mask.pixelStride)
            if (*m != 0)
                d->blend(colour, (juce::uint32)((*m * 257) >> 8)); // 255 blends fully
    }
}
} // namespace

juce::Path PieMasks::pathOf(const Shape& shape)
{
    const auto box = shape.ellipse.toFloat();
    juce::Path path;
    path.addPieSegment(box.withSizeKeepingCentre(juce::jmin(box.getWidth(), shape.cut),
                                                 juce::jmin(box.getHeight(), shape.cut)),
                       shape.from, shape.to, 0.0f);
    return path;
}

const PieMasks::Mask& PieMasks::maskOf(const Shape& shape)
{
    if (auto found = masks.find(shape); found != masks.end())
        return found->second;
    const auto path = pathOf(shape);
    const auto area = path.getBounds().getSmallestIntegerContainer().expanded(1);
    Mask mask{juce::Image(juce::Image::SingleChannel, juce::jmax(1, area.getWidth()),
                          juce::jmax(1, area.getHeight()), true),
              area.getPosition()};
    {
        juce::Graphics g(mask.alpha);
        g.setOrigin(-area.getPosition());
        g.setGradientFill(juce::ColourGradient(juce::Colours::white, 0.0f, 0.0f,
                                               juce::Colours::white.withAlpha((juce::uint8)0),
                                               (float)shape.fadeOut.x, (float)shape.fadeOut.y, true));
        g.fillPath(path);
    }
    const size_t cost = (size_t)mask.alpha.getWidth() * (size_t)mask.alpha.getHeight() + sizeof(Mask);
    if (bytes + cost > maxBytes)
    {
        masks.clear();
        bytes = 0;
    }
    bytes += cost;
    return masks.emplace(shape, std::move(mask)).first->second;
}

void PieMasks::blend(juce::Image& target, const juce::RectangleList<int>& clip, const Shape& shape,
                     juce::Point<int> centre, juce::Colour colour)
{
    const auto& mask = maskOf(shape);
    const auto at = centre + mask.at;
    const auto bounds = juce::Rectangle<int>(at.x, at.y, mask.alpha.getWidth(), mask.alpha.getHeight())
                            .getIntersection(target.getBounds());
    if (bounds.isEmpty() || !clip.intersectsRectangle(bounds))
        return;
    const juce::Image::BitmapData dest(target, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData alpha(mask.alpha, juce::Image::BitmapData::readOnly);
    const auto pixel = colour.getPixelARGB();
    for (const auto& r : clip)
    {
        const auto area = r.getIntersection(bounds);
        if (area.isEmpty())
            continue;
        if (target.getFormat() == juce::Image::RGB)
            blendRows<juce::PixelRGB>(dest, alpha, at, area, pixel);
        else
            blendRows<juce::PixelARGB>(dest, alpha, at, area, pixel);
    }
}
