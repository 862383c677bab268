#pragma once

#include "preferences/MyTextPropLabel.h"

// A text row: the row's name and an editable text that is the row's value, so a
// committed edit (Return, or leaving the text) writes the value and its listeners
// are told.
class MyTextPropertyComponent : public juce::PropertyComponent
{
public:
    // A row given a number field takes only numbers in its range.
    MyTextPropertyComponent(const juce::Value& value, const juce::String& name, int maxChars,
                            std::optional<TypedNumber> number = {});
    ~MyTextPropertyComponent() override;

    void refresh() override;

    virtual void setText(const juce::String& text);
    virtual juce::String getText() const;

    MyTextPropLabel& getLabel() { return label; }

private:
    MyTextPropLabel label;
};
