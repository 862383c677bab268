/*
 * Turns a cell's stored trigger rows into event objects and tests incoming events against them.
 * load() replaces the whole set, and matches() and midiTriggers() work on what it last built, so
 * they find nothing until it has run. texts() and isMidiOn() don't use that set.
 */
#include "showcontrol/CellTriggers.h"

void CellTriggers::load(const std::vector<TriggerModel>& rows)
{
    events.clear();
    for (const auto& row : rows)
    {
        const int source = row.getIntField("Source");
        // A row with a source other than 6, 2 or 1 is skipped and never matches.
        if (source == 6)
            events.push_back(std::make_unique<TalvoEventWing>(row.getWingTriggerParam()));
        else if (source == 2)
            events.push_back(std::make_unique<TalvoEventMidi>(row.getMidiTriggerParam()));
        else if (source == 1)
        {
            auto key = row.getKeyboardTriggerParam();
            // Cleared in the copy only, so the character stored in the row plays no part when
            // matches() compares keys.
            key.textCharacter = 0;
            events.push_back(std::make_unique<TalvoEventKbd>(key, true));
        }
    }
}

bool CellTriggers::matches(const TalvoEvent* event) const
{
    if (event == nullptr)
        return false;
    for (const auto& trigger : events)
    {
        // The incoming event's type picks the branch, and stored triggers of another type are
        // passed over. An event of none of these three types matches nothing.
        if (auto* key = dynamic_cast<const TalvoEventKbd*>(event))
        {
            if (auto* stored = dynamic_cast<const TalvoEventKbd*>(trigger.get()))
                if (key->key.matches(stored->key))
                    return true;
        }
        else if (auto* midi = dynamic_cast<const TalvoEventMidi*>(event))
        {
            if (auto* stored = dynamic_cast<const TalvoEventMidi*>(trigger.get()))
                if (*midi == *stored)
                    return true;
        }
        else if (auto* wing = dynamic_cast<const TalvoEventWing*>(event))
        {
            if (auto* stored = dynamic_cast<const TalvoEventWing*>(trigger.get()))
                if (wing->event == stored->event)
                    return true;
        }
    }
    return false;
}

std::vector<juce::MidiMessage> CellTriggers::midiTriggers() const
{
    std::vector<juce::MidiMessage> out;
    for (const auto& trigger : events)
        if (auto* midi = dynamic_cast<const TalvoEventMidi*>(trigger.get()))
            out.push_back(midi->message);
    return out;
}

juce::StringArray CellTriggers::texts(const std::vector<TriggerModel>& rows)
{
    juce::StringArray out;
    for (const auto& row : rows)
        out.add(row.getTriggerAsText());
    return out;
}

bool CellTriggers::isMidiOn(const juce::MidiMessage& message)
{
    // A controller at 64 is still off and at 65 is on. A note-on with velocity 0 counts as off,
    // since JUCE's isNoteOn() rejects it by default.
    if (message.isController())
        return message.getControllerValue() > 64;
    return message.isNoteOn();
}
