/*
 * Blends one premultiplied colour over a row of pixels, weighted by a mask byte for each pixel.
 * MaskBlend::row chooses a step from the processor and stepLimit, sends whole steps to the vector
 * loops, and finishes the remainder with one 16-pixel step on a scratch copy; with a step of 1 it
 * calls pixel instead. Both routes add colour * level / 256 to destination * keep / 256, rounding
 * each down first, so a change to the arithmetic of one has to be made in the other. The colour
 * tables are filled by the constructor and only read afterwards.
 */
#include "windows/MaskBlend.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The target attributes and __builtin_cpu_supports below are GCC and Clang extensions. Other
// builds blend one pixel at a time.
#define OMBRA_MASK_BLEND_X86 1
#include <immintrin.h>
#endif

namespace
{
// Each product is shifted before the sum, as in the vector lanes. Colour 201 with alpha 201 at
// level 128 over destination 100 has keep 156 and gives 100 + 60 = 160; one shift of the whole sum
// would give 161.
inline juce::uint8 blendByte(int colour, int destination, int level, int keep)
{
    return (juce::uint8)juce::jmin(255, ((colour * level) >> 8) + ((destination * keep) >> 8));
}

#if OMBRA_MASK_BLEND_X86
// Eight bytes at once in 16-bit lanes; every product fits 16 bits unsigned.
__attribute__((target("ssse3"))) inline __m128i blendLanes(__m128i level, __m128i dest, __m128i colour,
                                                           __m128i alpha)
{
    // The compare leaves -1 in lanes that hold 255, so subtracting it adds one there and nothing
    // elsewhere.
    level = _mm_sub_epi16(level, _mm_cmpeq_epi16(level, _mm_set1_epi16(255))); // 255 is whole: 256
    // The largest product is 256 * 255 = 65280. The shift must be the logical one, since an
    // arithmetic shift would take products from 32768 up as negative.
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), _mm_srli_epi16(_mm_mullo_epi16(level, alpha), 8));
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(level, colour), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(dest, keep), 8));
}

// Which of 16 mask bytes each byte of the 3 or 4 vectors of 16 pixels takes.
template <int bytesPerPixel> struct Spread
{
    // _mm_load_si128 reads this table and requires 16-byte alignment.
    alignas(16) juce::uint8 index[16 * bytesPerPixel];
    constexpr Spread() : index()
    {
        // With 3 bytes a pixel the table runs 0, 0, 0, 1, 1, 1 and so on up to 15. A pixel may
        // straddle two vectors: byte 15 ends the first one and byte 16 starts the second, and both
        // take mask byte 5.
        for (int i = 0; i < 16 * bytesPerPixel; ++i)
            index[i] = (juce::uint8)(i / bytesPerPixel);
    }
};
constexpr Spread<3> spread3;
constexpr Spread<4> spread4;

// Sixteen pixels a step; returns how many pixels it blended. `colours` holds the
// colour per byte of 16 pixels or more.
template <int bytesPerPixel>
__attribute__((target("ssse3"))) int blendSixteens(juce::uint8* dest, const juce::uint8* mask, int count,
                                                   const juce::uint8* colours, int alphaValue)
{
    // The two arrays differ in length, so the conditional turns them into pointers to their first
    // byte.
    const auto& spread = bytesPerPixel == 3 ? spread3.index : spread4.index;
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi16((short)alphaValue);
    __m128i colourLow[bytesPerPixel], colourHigh[bytesPerPixel];
    for (int v = 0; v < bytesPerPixel; ++v)
    {
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + 16 * v));
        // Interleaving with zero widens each byte to a 16-bit lane, which the products need.
        colourLow[v] = _mm_unpacklo_epi8(c, zero);
        colourHigh[v] = _mm_unpackhi_epi8(c, zero);
    }
    int done = 0;
    // Fewer than 16 pixels may be left over for the caller: a count of 40 returns 32.
    for (; done + 16 <= count; done += 16, mask += 16, dest += 16 * bytesPerPixel)
    {
        const __m128i levels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask));
        for (int v = 0; v < bytesPerPixel; ++v)
        {
            auto* at = reinterpret_cast<__m128i*>(dest + 16 * v);
            const __m128i level =
                _mm_shuffle_epi8(levels, _mm_load_si128(reinterpret_cast<const __m128i*>(spread + 16 * v)));
            const __m128i d = _mm_loadu_si128(at);
            const __m128i low =
                blendLanes(_mm_unpacklo_epi8(level, zero), _mm_unpacklo_epi8(d, zero), colourLow[v], alpha);
            const __m128i high =
                blendLanes(_mm_unpackhi_epi8(level, zero), _mm_unpackhi_epi8(d, zero), colourHigh[v], alpha);
            // Packing saturates at 255, which matches the clamp in blendByte.
            _mm_storeu_si128(at, _mm_packus_epi16(low, high));
        }
    }
    return done;
}

// The same with AVX2, 32 pixels a step. Byte shuffles stay within 16-byte
// halves, so each half first gets the four dwords of mask bytes it draws on.
__attribute__((target("avx2"))) inline __m256i blendLanes(__m256i level, __m256i dest, __m256i colour,
                                                          __m256i alpha)
{
    level = _mm256_sub_epi16(level, _mm256_cmpeq_epi16(level, _mm256_set1_epi16(255)));
    const __m256i keep =
        _mm256_sub_epi16(_mm256_set1_epi16(256), _mm256_srli_epi16(_mm256_mullo_epi16(level, alpha), 8));
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(level, colour), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(dest, keep), 8));
}

template <int bytesPerPixel> struct WideSpread
{
    alignas(32) int dwords[bytesPerPixel][8];
    alignas(32) juce::uint8 bytes[bytesPerPixel][32];
    constexpr WideSpread() : dwords(), bytes()
    {
        for (int v = 0; v < bytesPerPixel; ++v)
            for (int half = 0; half < 2; ++half)
            {
                const int first = (32 * v + 16 * half) / bytesPerPixel; // first mask byte the half takes
                // Four dwords are taken in a run and there are only eight, so a run can start at 4
                // at the latest.
                const int start = first / 4 < 4 ? first / 4 : 4;
                for (int i = 0; i < 4; ++i)
                    dwords[v][4 * half + i] = start + i;
                // Indices count from the start of the run. With 3 bytes a pixel, the upper half of
                // vector 0 begins at mask byte 16 / 3 = 5, so its run starts at dword 1 (mask byte
                // 4) and its indices go from 5 - 4 = 1 to 10 - 4 = 6. They stay below 16, as the
                // shuffle within a half needs.
                for (int i = 0; i < 16; ++i)
                    bytes[v][16 * half + i] =
                        (juce::uint8)((32 * v + 16 * half + i) / bytesPerPixel - 4 * start);
            }
    }
};
constexpr WideSpread<3> wideSpread3;
constexpr WideSpread<4> wideSpread4;

template <int bytesPerPixel>
__attribute__((target("avx2"))) int blendThirtyTwos(juce::uint8* dest, const juce::uint8* mask, int count,
                                                    const juce::uint8* colours, int alphaValue)
{
    // The two tables are unrelated types, so a plain conditional expression would not compile
    // here; if constexpr keeps just the matching one.
    const auto& spread = []() -> const WideSpread<bytesPerPixel>&
    {
        if constexpr (bytesPerPixel == 3)
            return wideSpread3;
        else
            return wideSpread4;
    }();
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha = _mm256_set1_epi16((short)alphaValue);
    __m256i colourLow[bytesPerPixel], colourHigh[bytesPerPixel], pick[bytesPerPixel], shuffle[bytesPerPixel];
    for (int v = 0; v < bytesPerPixel; ++v)
    {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + 32 * v));
        colourLow[v] = _mm256_unpacklo_epi8(c, zero);
        colourHigh[v] = _mm256_unpackhi_epi8(c, zero);
        pick[v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(spread.dwords[v]));
        shuffle[v] = _mm256_load_si256(reinterpret_cast<const __m256i*>(spread.bytes[v]));
    }
    int done = 0;
    for (; done + 32 <= count; done += 32, mask += 32, dest += 32 * bytesPerPixel)
    {
        const __m256i levels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask));
        for (int v = 0; v < bytesPerPixel; ++v)
        {
            auto* at = reinterpret_cast<__m256i*>(dest + 32 * v);
            // The permute moves whole dwords across the halves, then the shuffle repeats single
            // bytes within each half. Neither could do both jobs.
            const __m256i level =
                _mm256_shuffle_epi8(_mm256_permutevar8x32_epi32(levels, pick[v]), shuffle[v]);
            const __m256i d = _mm256_loadu_si256(at);
            // Unpacking and packing both work within 16-byte halves, so the bytes come back in
            // their original order without another permute.
            const __m256i low = blendLanes(_mm256_unpacklo_epi8(level, zero), _mm256_unpacklo_epi8(d, zero),
                                           colourLow[v], alpha);
            const __m256i high = blendLanes(_mm256_unpackhi_epi8(level, zero), _mm256_unpackhi_epi8(d, zero),
                                            colourHigh[v], alpha);
            _mm256_storeu_si256(at, _mm256_packus_epi16(low, high));
        }
    }
    return done;
}

// The widest step the processor takes: 32, 16 or 1 pixels.
int widestStep()
{
    // Being static, the answer is worked out on the first call and kept.
    static const int widest = __builtin_cpu_supports("avx2") ? 32 : __builtin_cpu_supports("ssse3") ? 16 : 1;
    return widest;
}
#else
int widestStep()
{
    return 1;
}
#endif
} // namespace

// Keep this to 32, 16 or 1, because steps has no loop for other sizes.
int MaskBlend::stepLimit = 32;

MaskBlend::MaskBlend(juce::Colour colour)
{
    const auto p = colour.getPixelARGB(); // premultiplied
    alpha = p.getAlpha();
    // The colour is repeated for 32 pixels so that a load at any vector offset finds the right
    // channel in each byte, even where a 3-byte pixel straddles two vectors. The channel positions
    // come from JUCE's index constants because they depend on the platform.
    for (int i = 0; i < 32; ++i)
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
    // For an opaque colour at level 256, keep is 256 - 255 = 1, not 0. The old value still drops
    // out, since 255 * 1 >> 8 is 0. At level 0, keep is 256 and the pixel stays as it was.
    const int keep = 256 - ((alpha * level) >> 8);
    const auto* colour = bytesPerPixel == 3 ? rgbColours : argbColours;
    for (int b = 0; b < bytesPerPixel; ++b)
        dest[b] = blendByte(colour[b], dest[b], level, keep);
}

int MaskBlend::steps(juce::uint8* dest, int bytesPerPixel, const juce::uint8* mask, int count, int step) const
{
#if OMBRA_MASK_BLEND_X86
    const bool rgb = bytesPerPixel == 3;
    if (step == 32)
        return rgb ? blendThirtyTwos<3>(dest, mask, count, rgbColours, alpha)
                   : blendThirtyTwos<4>(dest, mask, count, argbColours, alpha);
    if (step == 16)
        return rgb ? blendSixteens<3>(dest, mask, count, rgbColours, alpha)
                   : blendSixteens<4>(dest, mask, count, argbColours, alpha);
#endif
    // Reached when no vector loop serves the step. Returning 0 tells the caller that no pixel was
    // blended.
    juce::ignoreUnused(dest, bytesPerPixel, mask, count, step);
    return 0;
}

void MaskBlend::row(juce::uint8* dest, int bytesPerPixel, const juce::uint8* mask, int count) const
{
    jassert(bytesPerPixel == 3 || bytesPerPixel == 4);
    const int step = juce::jmin(widestStep(), stepLimit);
    if (step == 1)
    {
        // Skipping level 0 only saves work: pixel would write back the same bytes.
        for (int i = 0; i < count; ++i)
            if (const int level = mask[i]; level != 0)
                pixel(dest + i * bytesPerPixel, bytesPerPixel, level);
        return;
    }
    int done = steps(dest, bytesPerPixel, mask, count, step);
    // Up to 31 pixels can remain after the 32-pixel steps, and the scratch copy holds 16. A row of
    // 61 goes as 32, then 16, then 13 in the scratch copy.
    if (step == 32 && count - done >= 16)
        done += steps(dest + done * bytesPerPixel, bytesPerPixel, mask + done, count - done, 16);
    // Also ends an empty row, where both are 0.
    if (done == count)
        return;
    // The last few pixels take a full step in a scratch copy: level 0 leaves the
    // bytes past them as they were.
    const auto rest = (size_t)(count - done), bytes = rest * (size_t)bytesPerPixel;
    // Sixteen pixels of 4 bytes fill the 64 bytes; with 3 bytes a pixel, 48 are used. Working here
    // keeps the full-width loads and stores from running past the end of the mask and the row.
    juce::uint8 levels[16] = {}, pixels[64] = {};
    std::memcpy(levels, mask + done, rest);
    std::memcpy(pixels, dest + done * bytesPerPixel, bytes);
    steps(pixels, bytesPerPixel, levels, 16, 16);
    std::memcpy(dest + done * bytesPerPixel, pixels, bytes);
}
