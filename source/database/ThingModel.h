#pragma once

#include "database/DbModel.h"

#include <vector>

// The show's named settings in the table Things: a name with one value, a list of
// values, or one value per integer identifier. Nothing here notifies observers or
// opens a transaction. The operations do not use the model's id.
class ThingModel : public DbModel
{
public:
    explicit ThingModel(int id = 0);

    // Every row of the name as "ThingID|Value", in table order; empty while no
    // show is open.
    std::vector<juce::String> getThings(const juce::String& name);
    // Replaces every row of the name by one row per value, in order.
    void saveThings(const juce::String& name, const std::vector<juce::String>& values);

    int getIntThing(const juce::String& name, int defaultValue);
    float getFloatThing(const juce::String& name, float defaultValue);
    // The part of the first row after its last '|'.
    juce::String getStringThing(const juce::String& name, const juce::String& defaultValue);

    void setIntThing(const juce::String& name, int value);
    // Six significant digits ("%g"); a non-finite value is refused.
    void setFloatThing(const juce::String& name, float value);
    // Does nothing while no show is open.
    void setStringThing(const juce::String& name, const juce::String& text);

    void saveThingWithId(const juce::String& name, int identifier, const juce::String& text);
    juce::String getThingWithId(const juce::String& name, int identifier);
};
