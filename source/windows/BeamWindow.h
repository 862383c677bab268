#pragma once

#include "ui/ClickedFieldKeys.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class DeviceIcon;
class DevicePhysical;
class OmbraColourSelector;

// "Beam properties": the beam colour and the configured beam (power, direction,
// width) of the selected icons. A value the operator changed is applied to every
// later selection until the dialog is loaded from an icon again.
class BeamWindow : public juce::DialogWindow, public juce::Slider::Listener, public juce::ChangeListener
{
public:
    explicit BeamWindow(DevicePhysical& plan);
    ~BeamWindow() override;

    void sliderValueChanged(juce::Slider* slider) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void closeButtonPressed() override;
    bool escapeKeyPressed() override;
    void resized() override;

    // Shows it when hidden and hides it when shown, beside the plan's corner.
    void toggle();
    // Takes the colour and beam of an icon; no value counts as changed afterwards.
    void loadFrom(const DeviceIcon& icon);

    float direction = 180.0f, power = 100.0f, beamWidth = 30.0f;
    juce::Colour colour{0x00000000};
    bool colourChanged = false, powerChanged = false, directionChanged = false, beamWidthChanged = false;

    juce::Slider powerSlider, directionSlider, beamWidthSlider;
    OmbraColourSelector& getPicker() { return *picker; }

private:
    DevicePhysical& plan;
    juce::Component content;
    std::unique_ptr<OmbraColourSelector> picker;
    ClickedFieldKeys clickedFieldKeys{*this};
};
