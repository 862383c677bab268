#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A toggle row: the row's name and a toggle button whose state is the row's value, so
// a click flips the value and its listeners are told. The button reads the same on
// and off.
class MyBooleanPropertyComponent : public juce::PropertyComponent
{
public:
    MyBooleanPropertyComponent(const juce::Value& value, const juce::String& name,
                               const juce::String& buttonText);
    ~MyBooleanPropertyComponent() override;

    void paint(juce::Graphics& g) override;
    void refresh() override;

    virtual void setState(bool newState);
    virtual bool getState() const;

    juce::ToggleButton& getButton() { return button; }

private:
    juce::ToggleButton button;
    juce::String onText, offText;
};
