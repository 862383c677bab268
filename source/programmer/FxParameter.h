#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One effect parameter's control in the effect panel and the value text the script
// reads from it (the text PythonParam::setValue takes).
class FxParameter
{
public:
    virtual ~FxParameter();
    virtual juce::String getValue() const = 0;
};
