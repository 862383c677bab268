/*
 * Splits a colour picker into a selector, which owns the model, and child parts that edit it. The
 * hue strip and the colour space hold a reference to the selector, write its model and drag flag
 * and call its update(), while the sliders reach it through the listener interface. Change
 * messages carry no values: a listener reads them back through the getters.
 */
#pragma once

#include "ui/OmbraColourModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The two views refer to the selector, which is defined below them.
class OmbraColourSelector;

// Shows its value together with its name and accepts the same form when typed.
class OmbraColourComponentSlider : public juce::Slider
{
public:
    explicit OmbraColourComponentSlider(const juce::String& name);
    juce::String getTextFromValue(double value) override;
    double getValueFromText(const juce::String& text) override;

    // Used for both writing and reading the text, so what the slider shows can be typed back.
    const juce::String componentName;
};

class OmbraHueSelectorMarker : public juce::Component
{
public:
    OmbraHueSelectorMarker();
    void paint(juce::Graphics& g) override;
};

class OmbraHueSelectorComp : public juce::Component
{
public:
    OmbraHueSelectorComp(OmbraColourSelector& owner, int edge);
    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    OmbraColourSelector& owner;
    // Half the marker's height. At hue 0 and hue 1 the marker therefore still lies within the
    // strip.
    const int edge;
    OmbraHueSelectorMarker marker;
};

class OmbraColourSpaceMarker : public juce::Component
{
public:
    OmbraColourSpaceMarker();
    void paint(juce::Graphics& g) override;
};

class OmbraColourSpaceView : public juce::Component
{
public:
    OmbraColourSpaceView(OmbraColourSelector& owner, int edge);
    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // Redraws the cached image when the hue moved, and places the marker.
    void updateIfNeeded();
    // False from a resize or hue change until the next paint.
    bool hasCachedImage() const { return colours.isValid(); }

private:
    OmbraColourSelector& owner;
    const int edge;
    // Outside the hue range 0 to 1, so the first updateIfNeeded sees a change.
    float lastHue = -1.0f;
    // An invalid image means that the next paint has to build it.
    juce::Image colours;
    OmbraColourSpaceMarker marker;
};

// The colour picker of colour-mixing fixtures: eight 8-bit components and the
// displayable colour, edited through sliders, a colour space and a hue strip.
class OmbraColourSelector : public juce::Component,
                            public juce::ChangeBroadcaster,
                            public juce::Slider::Listener
{
public:
    // `sectionsToShow` combines OmbraColourModel::Section values: 4 + 8 = 12 shows sliders and
    // colour space without the preview. `edgeGap` spaces the layout; `gapAroundColourSpace`
    // becomes the edge inside the two views.
    OmbraColourSelector(int sectionsToShow, bool cmyMode, bool showAmber, bool showWhite, int edgeGap,
                        int gapAroundColourSpace);
    ~OmbraColourSelector() override;

    void setCurrentColour(juce::uint8 red, juce::uint8 green, juce::uint8 blue, juce::uint8 amber,
                          juce::uint8 white, juce::uint8 cyan, juce::uint8 magenta, juce::uint8 yellow,
                          bool notify);
    void update(bool notify);
    // Leaves out amber and white, which the preview mixes in.
    juce::Colour getCurrentColour() const { return model.colour; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;

    // Read by the users of the picker.
    juce::uint8 getRed() const { return model.red; }
    juce::uint8 getGreen() const { return model.green; }
    juce::uint8 getBlue() const { return model.blue; }
    juce::uint8 getAmber() const { return model.amber; }
    juce::uint8 getWhite() const { return model.white; }
    juce::uint8 getCyan() const { return model.cyan; }
    juce::uint8 getMagenta() const { return model.magenta; }
    juce::uint8 getYellow() const { return model.yellow; }
    // True from the press to the release on a slider, the hue strip or the colour space.
    bool isDragging() const { return dragging; }

    int getNumSliders() const { return (int)sliders.size(); }
    // The index is not checked: it must be from 0 to getNumSliders() - 1.
    OmbraColourComponentSlider* getSlider(int index) const { return sliders[(size_t)index].get(); }
    // Null without the colour space section, as is getHueSelector().
    OmbraColourSpaceView* getColourSpace() const { return colourSpace.get(); }
    OmbraHueSelectorComp* getHueSelector() const { return hueSelector.get(); }
    juce::Rectangle<int> getPreviewArea() const { return previewArea; }

    // After a direct change here, update() has to be called for the parts to show it.
    OmbraColourModel model;
    bool dragging = false;

private:
    friend class OmbraHueSelectorComp;
    friend class OmbraColourSpaceView;

    const int sectionsToShow;
    const int edgeGap;
    // Set by resized() and used by paint() and update().
    juce::Rectangle<int> previewArea;
    std::vector<std::unique_ptr<OmbraColourComponentSlider>> sliders;
    std::unique_ptr<OmbraColourSpaceView> colourSpace;
    std::unique_ptr<OmbraHueSelectorComp> hueSelector;
};
