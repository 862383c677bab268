#pragma once

#include "programmer/ChannelEditor.h"
#include "programmer/SimpleSlider.h"

// One plain channel (a dimmer, a speed): a percent slider beside the release button.
class SimpleEditor : public ChannelEditor
{
public:
    SimpleEditor(AttributePanel& panel, const juce::String& attributeName);
    ~SimpleEditor() override;

    void resized() override;

    SimpleSlider& getSlider() { return slider; }

protected:
    bool isOwnKind(const AttributeProxy& attribute) const override;

private:
    void showOutgoingValue() override;

    SimpleSlider slider;
};
