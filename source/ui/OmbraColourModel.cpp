/*
 * Keeps a red-green-blue and a cyan-magenta-yellow triple, amber and white, next to one colour
 * with its hue, saturation and brightness. Values from outside come in through setCurrentColour,
 * which derives h, s and v from them; edits of hue or of saturation and brightness run the other
 * way, from h, s and v into both triples. The setters return false when nothing changed, which
 * lets a caller stop passing the change on. The static functions share no state and turn texts,
 * sizes and mouse positions into values and back.
 */
#include "ui/OmbraColourModel.h"

#include "fixtures/AttributeProxy.h"

#include <algorithm>
#include <cstdlib>

// White moves up to slider 3 when amber is hidden, so the slider numbers have no gap.
OmbraColourModel::OmbraColourModel(bool cmy, bool amberShown, bool whiteShown)
    : cmyMode(cmy), showAmber(amberShown), showWhite(whiteShown), amberSliderIndex(3),
      whiteSliderIndex(amberShown ? 4 : 3)
{
}

// Compares and stores the triple of the current mode; the arguments of the other triple are
// ignored and its stored values stay as they were.
bool OmbraColourModel::setCurrentColour(juce::uint8 r, juce::uint8 g, juce::uint8 b, juce::uint8 a,
                                        juce::uint8 w, juce::uint8 c, juce::uint8 m, juce::uint8 y)
{
    bool changed = false;
    if (cmyMode)
    {
        if (c != cyan || m != magenta || y != yellow)
        {
            cyan = c;
            magenta = m;
            yellow = y;
            // Cyan 255 with magenta and yellow 0 gives red 0, green 255, blue 255.
            colour = juce::Colour((juce::uint8)(255 - c), (juce::uint8)(255 - m), (juce::uint8)(255 - y),
                                  (juce::uint8)0xff);
            changed = true;
        }
    }
    else if (r != red || g != green || b != blue)
    {
        red = r;
        green = g;
        blue = b;
        colour = juce::Colour(r, g, b, (juce::uint8)0xff);
        changed = true;
    }

    if (a != amber || w != white)
    {
        amber = a;
        white = w;
        changed = true;
    }

    // Sliders echo a hue edit back here with the same 8-bit values. Going on would recompute h
    // from the rounded colour, and a grey would lose its hue to 0.
    if (!changed)
        return false;

    colour.getHSB(h, s, v);
    return true;
}

// Leaves h, s and v as they were set instead of reading them back: at brightness 0 the colour is
// black, yet hue and saturation survive for the next edit.
void OmbraColourModel::setBothTriplesFromHsv()
{
    colour = juce::Colour(h, s, v, colour.getAlpha());
    red = colour.getRed();
    green = colour.getGreen();
    blue = colour.getBlue();
    cyan = (juce::uint8)(255 - red);
    magenta = (juce::uint8)(255 - green);
    yellow = (juce::uint8)(255 - blue);
}

bool OmbraColourModel::setHue(float newHue)
{
    newHue = juce::jlimit(0.0f, 1.0f, newHue);
    if (newHue == h)
        return false;
    h = newHue;
    setBothTriplesFromHsv();
    return true;
}

bool OmbraColourModel::setSaturationBrightness(float newSaturation, float newBrightness)
{
    newSaturation = juce::jlimit(0.0f, 1.0f, newSaturation);
    newBrightness = juce::jlimit(0.0f, 1.0f, newBrightness);
    if (newSaturation == s && newBrightness == v)
        return false;
    s = newSaturation;
    v = newBrightness;
    setBothTriplesFromHsv();
    return true;
}

// Starts from the current mode's triple because setCurrentColour leaves the other one untouched.
juce::Colour OmbraColourModel::previewColour() const
{
    int r = cmyMode ? 255 - cyan : red;
    int g = cmyMode ? 255 - magenta : green;
    int b = cmyMode ? 255 - yellow : blue;
    // The same mix the fixture's display colour uses.
    RgbProxy::mixForDisplay(amber, white, r, g, b);
    return juce::Colour((juce::uint8)r, (juce::uint8)g, (juce::uint8)b, (juce::uint8)0xff);
}

std::optional<OmbraColourModel::Component> OmbraColourModel::componentForSlider(int index) const
{
    switch (index)
    {
    case 0:
        return cmyMode ? RgbProxy::cyan : RgbProxy::red;
    case 1:
        return cmyMode ? RgbProxy::magenta : RgbProxy::green;
    case 2:
        return cmyMode ? RgbProxy::yellow : RgbProxy::blue;
    default:
        break;
    }
    // With amber hidden and white shown both indexes are 3, so the flag has to be tested along
    // with the index.
    if (showAmber && index == amberSliderIndex)
        return RgbProxy::amber;
    if (showWhite && index == whiteSliderIndex)
        return RgbProxy::white;
    return std::nullopt;
}

juce::String OmbraColourModel::sliderName(int index) const
{
    const auto c = componentForSlider(index);
    return c ? juce::String(RgbProxy::componentName(*c)) : juce::String();
}

// Fills `out` in the order of setCurrentColour's parameters. An index without a slider gives a
// plain copy; a value of 300 is limited to 255 before the narrowing, which would wrap it to 44.
void OmbraColourModel::applySliderValue(int index, double sliderValue, juce::uint8 out[8]) const
{
    const auto stored = components();
    std::copy(stored.begin(), stored.end(), out);
    if (const auto c = componentForSlider(index))
        out[*c] = (juce::uint8)juce::jlimit(0, 255, (int)sliderValue);
}

juce::String OmbraColourModel::sliderText(const juce::String& name, double value)
{
    return name + ":" + juce::String((int)value);
}

std::optional<juce::String> OmbraColourModel::sliderNumberText(const juce::String& name,
                                                               const juce::String& text)
{
    // The last colon splits the text, so "Red:1:2" has "Red:1" for a name and is turned down.
    const bool named = text.containsChar(':');
    const auto number = (named ? text.fromLastOccurrenceOf(":", false, false) : text).trim();
    // Only the field's own name may stand before the number: "Red:90" typed into the
    // blue field is a slip, not a blue level.
    if (named && !text.upToLastOccurrenceOf(":", false, false).trim().equalsIgnoreCase(name))
        return std::nullopt;
    return number;
}

// With W 300, H 400, e 4, n 4 and the three sections shown, the sliders get min(120, 92) = 92 rows
// and the top min(80, 38) = 38. The colour space is then {4, 38, 247, 266}, the hue strip {255,
// 38, 41, 266}, and the sliders start at y 304 in steps of 23.
OmbraColourModel::Layout OmbraColourModel::computeLayout(int W, int H, int sections, int e, int n)
{
    Layout out;
    const int sliderSpace = (sections & showSliders) ? juce::jmin(juce::roundToInt(0.3 * H), 22 * n + e) : 0;
    const int topSpace = (sections & showColourAtTop) ? juce::jmin(juce::roundToInt(0.2 * H), 30 + 2 * e) : e;
    out.previewArea = {e, e, W - 2 * e, topSpace - 2 * e};

    int y = topSpace;
    if (sections & showColourspace)
    {
        const int hueWidth = juce::jmin(50, juce::roundToInt(0.15 * W));
        out.colourSpace = {e, topSpace, W - hueWidth - e - 4, H - topSpace - sliderSpace - e};
        const int hueX = out.colourSpace.getRight() + 4;
        out.hueStrip = {hueX, topSpace, W - e - hueX, out.colourSpace.getHeight()};
        y = H - sliderSpace - e;
    }

    if (sections & showSliders)
    {
        // Needs n of at least 1; numSliders() gives 3 or more. The floor of 4 keeps a slider 2
        // pixels high in a tiny window.
        const int sliderHeight = juce::jmax(4, sliderSpace / n);
        for (int i = 0; i < n; ++i)
            out.sliders.push_back({10, y + i * sliderHeight, W - 20, sliderHeight - 2});
    }
    return out;
}

// With edge 4 and height 108 the span is 100, so y 29 gives hue 0.25. A strip no taller than its
// two edges gives 0 instead of a division by zero.
float OmbraColourModel::hueFromMouse(float y, int edge, int height)
{
    const int span = height - 2 * edge;
    if (span <= 0)
        return 0.0f;
    return juce::jlimit(0.0f, 1.0f, (y - (float)edge) / (float)span);
}

juce::Point<float> OmbraColourModel::saturationBrightnessFromMouse(juce::Point<float> p, int edge, int width,
                                                                   int height)
{
    // At least 1, so that a view smaller than its edges does not divide by zero.
    const int spanX = juce::jmax(1, width - 2 * edge);
    const int spanY = juce::jmax(1, height - 2 * edge);
    const float sat = juce::jlimit(0.0f, 1.0f, (p.x - (float)edge) / (float)spanX);
    // Brightness runs upwards: with edge 4 and height 108, y 4 gives 1 and y 104 gives 0.
    const float bri = juce::jlimit(0.0f, 1.0f, 1.0f - (p.y - (float)edge) / (float)spanY);
    return {sat, bri};
}

// The inverse of hueFromMouse: the marker is two edges tall, so its middle sits on the hue. Hue
// 0.25 with edge 4 and height 108 gives y 25 and height 8, with the middle at 29.
juce::Rectangle<int> OmbraColourModel::hueMarkerBounds(float hue, int edge, int width, int height)
{
    return {0, juce::roundToInt((float)(height - 2 * edge) * hue), width, 2 * edge};
}

juce::Rectangle<int> OmbraColourModel::colourSpaceMarkerBounds(float sat, float bri, int edge, int width,
                                                               int height)
{
    return {juce::roundToInt((float)(width - 2 * edge) * sat),
            juce::roundToInt((1.0f - bri) * (float)(height - 2 * edge)), 2 * edge, 2 * edge};
}
