#pragma once

#include "programmer/AttrSlider.h"
#include "programmer/ChannelEditor.h"

#include <memory>

class EnumProxy;

// A ranged channel (gobo wheel, shutter): a combo box of its ranges, or a slider
// when any range is continuous.
class EnumEditor : public ChannelEditor, public juce::ComboBox::Listener
{
public:
    // The first attribute's ranges decide the control.
    EnumEditor(AttributePanel& panel, const EnumProxy& first);
    ~EnumEditor() override;

    void resized() override;

    void comboBoxChanged(juce::ComboBox* box) override;

    // Exactly one of the two exists.
    juce::ComboBox* getComboBox() const { return comboBox.get(); }
    AttrSlider* getSlider() const { return slider.get(); }

protected:
    bool isOwnKind(const AttributeProxy& attribute) const override;

private:
    void showOutgoingValue() override;
    juce::Component* control() const;

    std::unique_ptr<juce::ComboBox> comboBox;
    std::unique_ptr<AttrSlider> slider;
};
