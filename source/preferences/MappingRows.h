#pragma once

#include "base/TalvoEvent.h"

#include <juce_core/juce_core.h>

#include <vector>

// The show's event mappings as the Remote Control page lists them, in the order of
// the table (by source, then by event text), with the texts of its four columns.
class MappingRows
{
public:
    struct Row
    {
        int mappingId = 0;
        int source = 0;
        juce::String eventText; // as stored
        int action = 0;
        juce::String actionParam;
        // "Source Device", "Event", "Action", "Action Parameter".
        juce::String sourceName, eventDisplayText, actionName;
    };

    static MappingRows load();
    // The row at a line; null for a line no row holds (a line remembered from
    // before a reload included).
    const Row* rowAt(int line) const;
    int size() const { return (int)rows.size(); }

    // The names of a source or an action code; empty for a code without one.
    static juce::String sourceName(int source);
    static juce::String actionName(int action);
    // A mapping's event as the table shows it: a wing event's readable text, a MIDI
    // message's display text, or the stored text for other sources.
    static juce::String eventDisplayText(int source, const juce::String& eventText);
    // The title of the action dialog when a mapping is edited.
    static juce::String editTitle(int source, const juce::String& eventText);
    // The MIDI display text of a stored "%d:%d:%d" text; missing numbers read 0.
    static juce::String midiDisplayText(const juce::String& eventText);

    std::vector<Row> rows;
};
