#pragma once

#include "database/DbModel.h"
#include "database/EffectParameterModel.h"

#include <vector>

// A parameter of an effect script as the show stores it: the name the script declared
// and the value text (see PythonParam::getValue).
struct EffectParamText
{
    juce::String name;
    juce::String value;
};

// The effect script of an effect tweak.
class EffectModel : public DbModel
{
public:
    explicit EffectModel(int id = 0);

    // The stored parameters in the order the script declares them (ParamOrder).
    std::vector<EffectParameterModel> getEffectParameters() const;
};
