/*
 * Stores a controller event mapping as a new row and moves the model onto it.
 */
#include "database/EventMappingModel.h"

#include "database/TalvoDatabase.h"

EventMappingModel::EventMappingModel(int mappingId) : DbModel(mappingId, "EventMappings", "EventMappingID") {}

void EventMappingModel::addEventMapping(int source, const juce::String& event, int action,
                                        const juce::String& actionParam)
{
    auto* db = TalvoDatabase::getInstance();
    db->execQuery("INSERT INTO EventMappings(Source, Event, Action, ActionParam) VALUES(?,?,?,?)",
                  {source, event, action, actionParam});
    // Read straight after the insert, as a later insert on the connection would replace it.
    id = db->lastInsertId();
}
