/*
 * Reads the event mappings into rows whose display texts are worked out once, at loading. The
 * static text methods turn stored codes and event texts into readable ones, and editTitle builds
 * on the same methods, so the dialog's title and the table agree.
 */
#include "preferences/MappingRows.h"

#include "base/TriggerSourceNames.h"
#include "base/TriggerText.h"
#include "database/TalvoDatabase.h"
#include "ui/Languages.h"

MappingRows MappingRows::load()
{
    MappingRows list;
    auto* database = TalvoDatabase::getInstance();
    // Without an open show database the list is simply empty.
    if (!database->isOpen)
        return list;
    list.rows = database->readRows<Row>(
        "SELECT EventMappingID, Source, Event, Action, ActionParam FROM EventMappings ORDER BY Source,Event",
        {},
        [](const CppSQLite3Query& q)
        {
            // The field numbers follow the column order of the SELECT. The display texts come last
            // because they are made from the source, event text and action read before them.
            Row row;
            row.mappingId = q.getIntField(0);
            row.source = q.getIntField(1);
            row.eventText = q.getTextField(2);
            row.action = q.getIntField(3);
            row.actionParam = q.getTextField(4);
            row.sourceName = sourceName(row.source);
            row.eventDisplayText = eventDisplayText(row.source, row.eventText);
            row.actionName = actionName(row.action);
            return row;
        });
    return list;
}

// The pointer leads into rows, so it is valid only until the list is changed or replaced. A line
// of -1 gives null.
const MappingRows::Row* MappingRows::rowAt(int line) const
{
    if (line < 0 || line >= (int)rows.size())
        return nullptr;
    return &rows[(size_t)line];
}

// Codes run from 0 to one below the number of names; a negative or larger one gives the empty
// text.
juce::String MappingRows::sourceName(int source)
{
    return juce::isPositiveAndBelow(source, TalvoTriggerSourceNames.size()) ? TalvoTriggerSourceNames[source]
                                                                            : juce::String();
}

juce::String MappingRows::actionName(int action)
{
    return juce::isPositiveAndBelow(action, TalvoActionNames.size()) ? TalvoActionNames[action]
                                                                     : juce::String();
}

juce::String MappingRows::midiDisplayText(const juce::String& eventText)
{
    return TalvoEventMidi(TriggerText::parseMidiParams(eventText)).getDisplayString();
}

juce::String MappingRows::eventDisplayText(int source, const juce::String& eventText)
{
    if (source == triggerWingEvent)
        return TalvoEventWing(eventText).event.getReadable();
    if (source == triggerMidi)
        return midiDisplayText(eventText);
    return eventText;
}

// MIDI and wing texts stand alone. Other sources get their name in front, as the stored text says
// little by itself; for a source without a name the title starts with the space.
juce::String MappingRows::editTitle(int source, const juce::String& eventText)
{
    if (source == triggerMidi || source == triggerWingEvent)
        return eventDisplayText(source, eventText);
    return sourceName(source) + " " + eventText;
}
