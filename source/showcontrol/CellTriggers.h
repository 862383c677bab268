#pragma once

#include "base/TalvoEvent.h"
#include "database/TriggerModel.h"

#include <memory>
#include <vector>

// The keyboard, MIDI and wing triggers of one show-control cell, read from its
// trigger rows in row order; rows of other sources are left out.
class CellTriggers
{
public:
    void load(const std::vector<TriggerModel>& rows);
    void clear() { events.clear(); }
    void add(std::unique_ptr<TalvoEvent> event) { events.push_back(std::move(event)); }

    // Whether one trigger meets the event: keys by TalvoKeyPress::matches (press and
    // release alike), MIDI and wing events by their equality.
    bool matches(const TalvoEvent* event) const;
    // The MIDI triggers, in list order.
    std::vector<juce::MidiMessage> midiTriggers() const;
    // The texts of the rows, for the cell's label.
    static juce::StringArray texts(const std::vector<TriggerModel>& rows);

    bool empty() const { return events.empty(); }

    // An "on" MIDI message: a note-on with a velocity or a controller above 64.
    static bool isMidiOn(const juce::MidiMessage& message);

private:
    std::vector<std::unique_ptr<TalvoEvent>> events;
};
