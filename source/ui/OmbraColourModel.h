#pragma once

#include "fixtures/AttributeProxy.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>
#include <vector>

// The colour picker's state and arithmetic without any component: the eight
// emitter components, the displayable colour with its hue, saturation and
// brightness, the preview mix, the layout and the slider texts.
class OmbraColourModel
{
public:
    enum Section
    {
        showColourAtTop = 2,
        showSliders = 4,
        showColourspace = 8
    };

    // The colour mix's own components.
    using Component = RgbProxy::Component;

    OmbraColourModel(bool cmyMode, bool showAmber, bool showWhite);

    // Returns false (and changes nothing) when the current mode's triple, amber
    // and white all equal the stored ones.
    bool setCurrentColour(juce::uint8 red, juce::uint8 green, juce::uint8 blue, juce::uint8 amber,
                          juce::uint8 white, juce::uint8 cyan, juce::uint8 magenta, juce::uint8 yellow);

    // Hue strip: a new hue from the drag; false when it equals the current one.
    bool setHue(float newHue);
    // Colour space: new saturation and brightness; false when both are unchanged.
    bool setSaturationBrightness(float newSaturation, float newBrightness);

    // The preview: amber as full red plus three quarters green, white as all three.
    juce::Colour previewColour() const;

    int numSliders() const { return 3 + (showAmber ? 1 : 0) + (showWhite ? 1 : 0); }
    // Which stored component a slider edits; none past the last slider.
    std::optional<Component> componentForSlider(int sliderIndex) const;
    juce::uint8 componentValue(Component c) const { return components()[(size_t)c]; }
    juce::String sliderName(int sliderIndex) const; // untranslated
    // All eight components with the one of this slider replaced.
    void applySliderValue(int sliderIndex, double sliderValue, juce::uint8 out[8]) const;

    // "Red:128"
    static juce::String sliderText(const juce::String& name, double value);
    // The number part of a typed component: the text, or what follows the field's own
    // name as it shows it ("Red:200" in the field `name` "Red" gives "200"). Nothing
    // after another field's name ("Blue:90" typed into the red field is a slip).
    static std::optional<juce::String> sliderNumberText(const juce::String& name, const juce::String& text);

    struct Layout
    {
        juce::Rectangle<int> previewArea;
        juce::Rectangle<int> colourSpace; // empty without the colour space section
        juce::Rectangle<int> hueStrip;
        std::vector<juce::Rectangle<int>> sliders;
    };
    static Layout computeLayout(int width, int height, int sections, int edgeGap, int numSliders);

    // Mouse position inside the hue strip (edge E, height H) as a clamped hue.
    static float hueFromMouse(float y, int edge, int height);
    static juce::Point<float> saturationBrightnessFromMouse(juce::Point<float> p, int edge, int width,
                                                            int height);
    static juce::Rectangle<int> hueMarkerBounds(float hue, int edge, int width, int height);
    static juce::Rectangle<int> colourSpaceMarkerBounds(float sat, float bri, int edge, int width,
                                                        int height);

    const bool cmyMode, showAmber, showWhite;
    const int amberSliderIndex, whiteSliderIndex;

    juce::Colour colour{0xffffffff};
    float h = 0.0f, s = 0.0f, v = 1.0f;
    juce::uint8 red = 0, green = 0, blue = 0, amber = 0, white = 0, cyan = 0, magenta = 0, yellow = 0;

private:
    // The eight stored components in Component order.
    std::array<juce::uint8, RgbProxy::numComponents> components() const
    {
        return {red, green, blue, amber, white, cyan, magenta, yellow};
    }
    void setBothTriplesFromHsv();
};
