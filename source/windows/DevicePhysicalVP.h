#pragma once

#include "ui/ColouredBox.h"

class DevicePhysical;

// Keeps the plan's size as its own, so the viewport scrolls over the whole plan.
class TransformHolder : public juce::Component
{
public:
    void childBoundsChanged(juce::Component* child) override;
};

// The scrolling viewport of the stage plan with its zoom slider (shown in layout
// mode). A released slider drag stores the zoom in "DeviceWindowZoom".
class DevicePhysicalVP : public ColouredViewport, public juce::Slider::Listener
{
public:
    DevicePhysicalVP();
    ~DevicePhysicalVP() override;

    // Takes the plan into its holder; the viewport owns both.
    void setPlan(DevicePhysical* plan, float zoom);

    void resized() override;
    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;

    juce::Slider zoomSlider;

private:
    DevicePhysical* plan = nullptr;
    TransformHolder* holder = nullptr;
};
