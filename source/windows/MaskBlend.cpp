#include "windows/MaskBlend.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define OMBRA_MASK_BLEND_SSSE3 1
#include <immintrin.h>
#endif

namespace
{
inline juce::uint8 blendByte(int colour, int destination, int level, int keep)
{
    return (juce::uint8)juce::jmin(255, ((colour * level) >> 8) + ((destination * keep) >> 8));
}

#if OMBRA_MASK_BLEND_SSSE3
// Eight bytes at once in 16-bit lanes; every product fits 16 bits unsigned.
__attribute__((target("ssse3"))) inline __m128i blendLanes(__m128i level, __m128i dest, __m128i colour,
                                                           __m128i alpha)
{
    level = _mm_sub_epi16(level, _mm_cmpeq_epi16(level, _mm_set1_epi16(255))); // 255 is whole: 256
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), _mm_srli_epi16(_mm_mullo_epi16(level, alpha), 8));
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(level, colour), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(dest, keep), 8));
}

// Which of 16 mask bytes each byte of the 3 or 4 vectors of 16 pixels takes.
template <int bytesPerPixel> struct Spread
{
    alignas(16) juce::uint8 index[16 * bytesPerPixel];
    constexpr Spread() : index()
    {
        for (int i = 0; i < 16 * bytesPerPixel; ++i)
            index[i] = (juce::uint8)(i / bytesPerPixel);
    }
};
constexpr Spread<3> spread3;
constexpr Spread<4> spread4;

// Sixteen pixels a step; returns how many pixels it blended. `colours` holds the
// colour per byte of 16 pixels, widened to 16 bits.
template <int bytesPerPixel>
__attribute__((target("ssse3"))) int blendSixteens(juce::uint8* dest, const juce::uint8* mask, int count,
                                                   const juce::uint16* colours, int alphaValue)
{
    const auto& spread = bytesPerPixel == 3 ? spread3.index : spread4.index;
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi16((short)alphaValue);
    int done = 0;
    for (; done + 16 <= count; done += 16, mask += 16, dest += 16 * bytesPerPixel)
    {
        const __m128i levels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask));
        for (int v = 0; v < bytesPerPixel; ++v)
        {
            auto* at = reinterpret_cast<__m128i*>(dest + 16 * v);
            const auto* colour = reinterpret_cast<const __m128i*>(colours + 16 * v);
            const __m128i level =
                _mm_shuffle_epi8(levels, _mm_load_si128(reinterpret_cast<const __m128i*>(spread + 16 * v)));
            const __m128i d = _mm_loadu_si128(at);
            const __m128i low = blendLanes(_mm_unpacklo_epi8(level, zero), _mm_unpacklo_epi8(d, zero),
                                           _mm_load_si128(colour), alpha);
            const __m128i high = blendLanes(_mm_unpackhi_epi8(level, zero), _mm_unpackhi_epi8(d, zero),
                                            _mm_load_si128(colour + 1), alpha);
            _mm_storeu_si128(at, _mm_packus_epi16(low, high));
        }
    }
    return done;
}

bool hasSsse3()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif
} // namespace

MaskBlend::MaskBlend(juce::Colour colour)
{
    const auto p = colour.getPixelARGB(); // premultiplied
    alpha = p.getAlpha();
    for (int i = 0; i < 16; ++i)
    {
        auto* rgb = rgbColours + 3 * i;
        rgb[juce::PixelRGB::indexR] = p.getRed();
        rgb[juce::PixelRGB::indexG] = p.getGreen();
        rgb[juce::PixelRGB::indexB] = p.getBlue();
        auto* argb = argbColours + 4 * i;
        argb[juce::PixelARGB::indexA] = p.getAlpha();
        argb[juce::PixelARGB::indexR] = p.getRed();
        argb[juce::PixelARGB::indexG] = p.getGreen();
        argb[juce::PixelARGB::indexB] = p.getBlue();
    }
}

void MaskBlend::pixel(juce::uint8* dest, int bytesPerPixel, int level) const
{
    if (level == 255)
        level = 256; // a fully covered pixel takes the whole colour
    const int keep = 256 - ((alpha * level) >> 8);
    const auto* colour = bytesPerPixel == 3 ? rgbColours : argbColours;
    for (int b = 0; b < bytesPerPixel; ++b)
        dest[b] = blendByte(colour[b], dest[b], level, keep);
}

void MaskBlend::row(juce::uint8* dest, int bytesPerPixel, const juce::uint8* mask, int count) const
{
    jassert(bytesPerPixel == 3 || bytesPerPixel == 4);
#if OMBRA_MASK_BLEND_SSSE3
    if (hasSsse3())
    {
        auto sixteens = [&](juce::uint8* d, const juce::uint8* m, int n)
        {
            return bytesPerPixel == 3 ? blendSixteens<3>(d, m, n, rgbColours, alpha)
                                      : blendSixteens<4>(d, m, n, argbColours, alpha);
        };
        const int done = sixteens(dest, mask, count);
        if (done == count)
            return;
        // The last few pixels take a full step in a scratch copy: level 0 leaves
        // the bytes past them as they were.
        const auto rest = (size_t)(count - done), bytes = rest * (size_t)bytesPerPixel;
        juce::uint8 levels[16] = {}, pixels[64] = {};
        std::memcpy(levels, mask + done, rest);
        std::memcpy(pixels, dest + done * bytesPerPixel, bytes);
        sixteens(pixels, levels, 16);
        std::memcpy(dest + done * bytesPerPixel, pixels, bytes);
        return;
    }
#endif
    for (int i = 0; i < count; ++i)
        if (const int level = mask[i]; level != 0)
            pixel(dest + i * bytesPerPixel, bytesPerPixel, level);
}
