#include "windows/PieMasks.h"

namespace
{
// One colour blended at each of the mask's 256 levels, worked out once per pie.
struct LevelTable
{
    explicit LevelTable(juce::Colour colour)
    {
        const auto p = colour.getPixelARGB(); // premultiplied
        for (int m = 0; m < 256; ++m)
        {
            const int e = (m * 257) >> 8; // 255 blends fully
            red[m] = (juce::uint16)((p.getRed() * e) >> 8);
            green[m] = (juce::uint16)((p.getGreen() * e) >> 8);
            blue[m] = (juce::uint16)((p.getBlue() * e) >> 8);
            const int alpha = (p.getAlpha() * e) >> 8;
            this->alpha[m] = (juce::uint16)alpha;
            keep[m] = (juce::uint16)(256 - alpha);
        }
    }
    static juce::uint8 over(int source, int dest, int keep)
    {
        return (juce::uint8)juce::jmin(255, source + ((dest * keep) >> 8));
    }
    juce::uint16 red[256], green[256], blue[256], alpha[256], keep[256];
};

template <class Pixel>
void blendRows(const juce::Image::BitmapData& dest, const juce::Image::BitmapData& mask,
               const std::vector<std::pair<int, int>>& spans, juce::Point<int> maskAt,
               juce::Rectangle<int> area, const LevelTable& t)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const auto& span = spans[(size_t)(y - maskAt.y)];
        const int from = juce::jmax(area.getX(), maskAt.x + span.first);
        const int to = juce::jmin(area.getRight(), maskAt.x + span.second);
        if (from >= to)
            continue;
        auto* d = reinterpret_cast<Pixel*>(dest.getPixelPointer(from, y));
        const auto* m = mask.getPixelPointer(from - maskAt.x, y - maskAt.y);
        for (int x = to - from; --x >= 0; ++d, m += mask.pixelStride)
        {
            const int level = *m;
            if (level == 0)
                continue;
            const int keep = t.keep[level];
            d->setARGB(LevelTable::over(t.alpha[level], d->getAlpha(), keep),
                       LevelTable::over(t.red[level], d->getRed(), keep),
                       LevelTable::over(t.green[level], d->getGreen(), keep),
                       LevelTable::over(t.blue[level], d->getBlue(), keep));
        }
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
              area.getPosition(),
              {}};
    {
        juce::Graphics g(mask.alpha);
        g.setOrigin(-area.getPosition());
        g.setGradientFill(juce::ColourGradient(juce::Colours::white, 0.0f, 0.0f,
                                               juce::Colours::white.withAlpha((juce::uint8)0),
                                               (float)shape.fadeOut.x, (float)shape.fadeOut.y, true));
        g.fillPath(path);
    }
    // Each row's covered span, so blending skips the empty corners of the box.
    {
        const juce::Image::BitmapData data(mask.alpha, juce::Image::BitmapData::readOnly);
        mask.spans.resize((size_t)data.height);
        for (int y = 0; y < data.height; ++y)
        {
            int first = data.width, last = -1;
            for (int x = 0; x < data.width; ++x)
                if (*data.getPixelPointer(x, y) != 0)
                {
                    first = juce::jmin(first, x);
                    last = x;
                }
            mask.spans[(size_t)y] = {first, last + 1};
        }
    }
    const size_t cost =
        (size_t)mask.alpha.getWidth() * (size_t)mask.alpha.getHeight() + mask.spans.size() * 8 + sizeof(Mask);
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
    const LevelTable table(colour);
    for (const auto& r : clip)
    {
        const auto area = r.getIntersection(bounds);
        if (area.isEmpty())
            continue;
        if (target.getFormat() == juce::Image::RGB)
            blendRows<juce::PixelRGB>(dest, alpha, mask.spans, at, area, table);
        else
            blendRows<juce::PixelARGB>(dest, alpha, mask.spans, at, area, table);
    }
}
