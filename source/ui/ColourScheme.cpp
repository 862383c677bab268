/*
 * Holds the global palette and font sizes, and derives the palette from one main colour and a
 * contrast. calculateColourScheme reads the contrast first because the shades depend on it, then
 * passes both to deriveColours and copies the results into the globals. Without a colour setting
 * the palette stays as it is, though a new contrast is still stored.
 */
#include "ui/ColourScheme.h"

#include "ui/StoredSettings.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
constexpr juce::uint32 initialMain = 0xff444d5a;
} // namespace

float screenContrast = 1.5f;
juce::Colour mainColour(initialMain);
juce::Colour darkerColour(0xff3b414a);
juce::Colour darkestColour(0xff212e43);
juce::Colour lighterColour(0xff7f8b9d);
juce::Colour lightestColour(0xff858e9d);
juce::Colour complementColour(initialMain);
juce::Colour textColour(0xffffffff);
juce::Colour textInvColour(0xff000000);
float defFontSz = 12.0f;
float largeFontSz = 16.0f;
float showControlFontSz = 16.0f;

// NaN is tested first because the comparisons in jlimit are false for it and would let it through.
float heldFontSize(float size)
{
    return std::isnan(size) ? minFontSize : juce::jlimit(minFontSize, maxFontSize, size);
}

// Repeats the initial values given above, so the two lists must change together. The font sizes
// are not reset.
void resetColourScheme()
{
    screenContrast = 1.5f;
    mainColour = juce::Colour(initialMain);
    darkerColour = juce::Colour(0xff3b414a);
    darkestColour = juce::Colour(0xff212e43);
    lighterColour = juce::Colour(0xff7f8b9d);
    lightestColour = juce::Colour(0xff858e9d);
    complementColour = juce::Colour(initialMain);
    textColour = juce::Colour(0xffffffff);
    textInvColour = juce::Colour(0xff000000);
}

namespace
{
// The limit keeps a bright channel from spilling into its neighbour's bits: at factor 1.5, 68
// becomes 102, while 200 would give 300 and is held to 255.
juce::uint32 shade(juce::uint8 r, juce::uint8 g, juce::uint8 b, float factor)
{
    auto channel = [factor](juce::uint8 x)
    {
        const float v = juce::jlimit(0.0f, 255.0f, static_cast<float>(x) * factor);
        return static_cast<juce::uint32>(v);
    };
    return 0xff000000u | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

// Gives one RGB channel from a hue counted in turns, with p the lowest and q the highest channel
// value. It climbs from p to q over the first sixth, stays at q up to a half, falls back by two
// thirds and then rests at p. The callers shift h by a third either way, hence the wrap.
float hueToChannel(float p, float q, float h)
{
    if (h < 0.0f)
        h += 1.0f;
    if (h > 1.0f)
        h -= 1.0f;
    if (6.0f * h < 1.0f)
        return p + (q - p) * 6.0f * h;
    if (2.0f * h < 1.0f)
        return q;
    if (3.0f * h < 2.0f)
        return p + (q - p) * (2.0f / 3.0f - h) * 6.0f;
    return p;
}

// Converts to hue, saturation and lightness, turns the hue by 0.66, raises the other two and
// converts back. A mid grey, whose hue and saturation are 0, therefore comes out faintly blue.
juce::uint32 complementOf(juce::uint8 R, juce::uint8 G, juce::uint8 B)
{
    const float r = R / 255.0f, g = G / 255.0f, b = B / 255.0f;
    const float mx = std::max({r, g, b});
    const float mn = std::min({r, g, b});
    const float delta = mx - mn;
    const float L = (mx + mn) / 2.0f;
    float H = 0.0f, S = 0.0f;
    if (delta != 0.0f)
    {
        // Neither divisor can be 0 here, since black and white both have a delta of 0.
        S = L < 0.5f ? delta / (mx + mn) : delta / (2.0f - mx - mn);
        const float dR = ((mx - r) / 6.0f + delta / 2.0f) / delta;
        const float dG = ((mx - g) / 6.0f + delta / 2.0f) / delta;
        const float dB = ((mx - b) / 6.0f + delta / 2.0f) / delta;
        // mx is a copy of one of the three, so exact comparison finds it. Pure green has equal dR
        // and dB and gets the hue 1/3.
        if (r == mx)
            H = dB - dG;
        else if (g == mx)
            H = 1.0f / 3.0f + dR - dB;
        else
            H = 2.0f / 3.0f + dG - dR;
        if (H < 0.0f)
            H += 1.0f;
        if (H > 1.0f)
            H -= 1.0f;
    }

    float h2 = H + 0.66f;
    if (h2 > 1.0f)
        h2 -= 1.0f;
    const float s2 = std::min(1.0f, S + 0.1f);
    const float l2 = std::min(1.0f, L + 0.3f);
    const float q = l2 < 0.5f ? l2 * (1.0f + s2) : (l2 + s2) - s2 * l2;
    const float p = 2.0f * l2 - q;
    auto toByte = [](float v) { return static_cast<juce::uint32>(v * 255.0f) & 0xffu; };
    return 0xff000000u | (toByte(hueToChannel(p, q, h2 + 1.0f / 3.0f)) << 16) |
           (toByte(hueToChannel(p, q, h2)) << 8) | toByte(hueToChannel(p, q, h2 - 1.0f / 3.0f));
}
} // namespace

// Ignores the alpha byte and returns opaque colours. The contrast must not be 0, as it is divided
// by.
DerivedColours deriveColours(juce::uint32 mainArgb, float c)
{
    const auto R = static_cast<juce::uint8>(mainArgb >> 16);
    const auto G = static_cast<juce::uint8>(mainArgb >> 8);
    const auto B = static_cast<juce::uint8>(mainArgb);
    const float inv = 1.0f / c;
    const float square = c * c;

    DerivedColours d{};
    // A contrast of 2 gives the factors 0.5, 0.25, 2 and 4; one below 1 swaps the dark and light
    // ends.
    d.darker = shade(R, G, B, inv);
    d.darkest = shade(R, G, B, 1.0f / square);
    d.lighter = shade(R, G, B, c);
    d.lightest = shade(R, G, B, square);
    // The starting colour has channels 68, 77 and 90, average 78, and so gets white text.
    const bool light = (R + G + B) / 3 > 128;
    d.text = light ? 0xff000000u : 0xffffffffu;
    d.textInv = light ? 0xffffffffu : 0xff000000u;
    d.complement = complementOf(R, G, B);
    return d;
}

bool parseLeadingFloat(const juce::String& text, float& value)
{
    const auto s = text.toStdString();
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    // Nothing was read if end has not moved. Texts such as "inf" and "nan" do count as numbers, so
    // the caller checks the value.
    if (end == s.c_str())
        return false;
    value = v;
    return true;
}

// An opaque colour may be stored signed or unsigned: "-12300966" and "4282666330" both give the
// bits 0xff444d5a.
bool parseLeadingInt(const juce::String& text, juce::int32& value)
{
    const auto s = text.toStdString();
    char* end = nullptr;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (end == s.c_str())
        return false;
    // "%d" keeps the low 32 bits of an out-of-range number.
    value = static_cast<juce::int32>(static_cast<juce::uint32>(static_cast<unsigned long long>(v)));
    return true;
}

void calculateColourScheme()
{
    auto& props = settingsProps();
    const auto contrastText = props.getValue("guiContrast");
    if (contrastText.isNotEmpty())
    {
        float c = screenContrast;
        // A contrast that is not a positive finite number would divide by zero. Beyond
        // 1000 (or below 1/1000) every shade is already black or white, and the
        // contrast's square would overflow to an infinity (and 0 times it to NaN).
        if (parseLeadingFloat(contrastText, c) && std::isfinite(c) && c > 0.0f)
            screenContrast = juce::jlimit(minimumContrast, maximumContrast, c);
    }

    const auto colourText = props.getValue("guiColour");
    if (colourText.isEmpty())
        return;
    juce::int32 argb = static_cast<juce::int32>(mainColour.getARGB());
    parseLeadingInt(colourText, argb); // an unreadable text keeps the previous colour

    // Runs for an unreadable colour too, so that a changed contrast still reaches the shades.
    mainColour = juce::Colour(static_cast<juce::uint32>(argb));
    const auto d = deriveColours(mainColour.getARGB(), screenContrast);
    darkerColour = juce::Colour(d.darker);
    darkestColour = juce::Colour(d.darkest);
    lighterColour = juce::Colour(d.lighter);
    lightestColour = juce::Colour(d.lightest);
    complementColour = juce::Colour(d.complement);
    textColour = juce::Colour(d.text);
    textInvColour = juce::Colour(d.textInv);
}
