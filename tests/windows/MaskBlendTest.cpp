#include "windows/MaskBlend.h"

#include <gtest/gtest.h>

// Worked by hand: level m lays the premultiplied colour at m/256 and keeps
// 256 - (alpha * m >> 8) 256ths of what was there; level 255 counts as 256.
TEST(MaskBlend, BlendsAsWorkedByHand)
{
    struct Case
    {
        const char* what;
        juce::uint32 colour, before;
        int level;
        juce::uint32 after;
    };
    const Case cases[] = {
        {"opaque blue, half, over black", 0xff0000ff, 0xff000000, 128, 0xff00007f},
        {"opaque blue, half, over white", 0xff0000ff, 0xffffffff, 128, 0xff8080ff},
        {"opaque red, full, over white", 0xffff0000, 0xffffffff, 255, 0xffff0000},
        {"half-alpha green, full, over grey", 0x8000ff00, 0xff646464, 255, 0xff32b132},
        {"nothing at level 0", 0xffff0000, 0xff123456, 0, 0xff123456},
        {"over a clear pixel", 0xffff0000, 0x00000000, 64, 0x3f3f0000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const MaskBlend blend{juce::Colour(c.colour)};
        auto argb = juce::Colour(c.before).getPixelARGB();
        blend.pixel(reinterpret_cast<juce::uint8*>(&argb), 4, c.level);
        EXPECT_EQ(juce::String::toHexString((int)argb.getNativeARGB()),
                  juce::String::toHexString((int)c.after));
        juce::PixelRGB rgb;
        rgb.set(juce::Colour(c.before).getPixelARGB());
        blend.pixel(reinterpret_cast<juce::uint8*>(&rgb), 3, c.level);
        EXPECT_EQ(juce::String::toHexString((int)(rgb.getNativeARGB() & 0xffffff)),
                  juce::String::toHexString((int)(c.after & 0xffffff)));
    }
}

// Rows are blended many pixels at a step (32 or 16, as the processor allows) with
// the rest on their own: every length must give each pixel what blending it alone
// gives, and leave the bytes around the row alone.
TEST(MaskBlend, RowsMatchPixelByPixel)
{
    juce::Random random(31);
    const int widest = MaskBlend::stepLimit;
    for (int step : {1, 16, 32})
        for (int bytesPerPixel : {3, 4})
            for (juce::uint32 colour : {0xffff8000u, 0x80204060u, 0x01ffffffu})
            {
                const MaskBlend blend{juce::Colour(colour)};
                for (int count = 0; count <= 80; ++count)
                {
                    MaskBlend::stepLimit = step;
                    SCOPED_TRACE("steps of " + juce::String(step) + ", bytes " + juce::String(bytesPerPixel) +
                                 ", colour " + juce::String::toHexString((int)colour) + ", " +
                                 juce::String(count) + " pixels");
                    std::vector<juce::uint8> mask((size_t)count + 2),
                        row((size_t)(count + 2) * (size_t)bytesPerPixel);
                    for (auto& level : mask)
                        level = (juce::uint8)random.nextInt(256);
                    for (size_t i = 0; i < mask.size(); i += 7)
                        mask[i] = i % 2 == 0 ? 0 : 255;
                    for (auto& byte : row)
                        byte = (juce::uint8)random.nextInt(256);
                    auto expected = row;
                    for (int i = 1; i <= count; ++i)
                        blend.pixel(expected.data() + i * bytesPerPixel, bytesPerPixel, mask[(size_t)i]);
                    blend.row(row.data() + bytesPerPixel, bytesPerPixel, mask.data() + 1, count);
                    EXPECT_EQ(row, expected);
                }
            }
    MaskBlend::stepLimit = widest;
}
