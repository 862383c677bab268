#pragma once

#include "database/DbModel.h"

// One row of EventMappings: a controller event (source code and its text form) bound to
// a remote-control action with its parameter.
class EventMappingModel : public DbModel
{
public:
    explicit EventMappingModel(int id = 0);

    // Inserts the mapping and names the new row (id 0 when the insert failed). Observers
    // are not told.
    void addEventMapping(int source, const juce::String& event, int action, const juce::String& actionParam);
};
