#pragma once

#include "programmer/AttributeEditor.h"
#include "programmer/SimpleSlider.h"

// One plain channel (a dimmer, a speed): a percent slider beside the release button.
class SimpleEditor : public AttributeEditor, public juce::Slider::Listener
{
public:
    SimpleEditor(AttributePanel& panel, const juce::String& attributeName);
    ~SimpleEditor() override;

    void addProxy(AttributeProxy* proxy) override;
    void refresh() override;
    void resized() override;

    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;

    // Stores the editor's attributes in the look under edit.
    void updateDb();

    SimpleSlider& getSlider() { return slider; }

protected:
    bool isOwnKind(const AttributeProxy& attribute) const override;

private:
    void showLayerValue();

    SimpleSlider slider;
    bool dragging = false;
};
