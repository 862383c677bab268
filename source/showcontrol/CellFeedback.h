#pragma once

#include "showcontrol/ShowControlGrid.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <optional>

// What the cells tell remote surfaces: their OSC addresses (positions counted from 1)
// and MIDI echoes, and the texts and colours they show.
namespace CellFeedback
{
enum class Kind
{
    button,
    fader,
    snapshot
};

// "/sc/btn/label/1/2/3", "/sc/fade/run/2/4", ...; faders give page and index only.
juce::String labelAddress(Kind kind, CellPosition position);
juce::String runAddress(Kind kind, CellPosition position);

// The trigger texts joined by " | ", with a line break after the last; empty for none.
juce::String triggerText(const juce::StringArray& texts);

// The radio group's colour at the alpha given (groups 1, 2, 3 yellow, green, blue; 4 red).
juce::Colour radioColour(int group, juce::uint8 alpha);

// The echo of a MIDI trigger at value 0..127: a note comes back as itself with that
// velocity, a controller as that controller with that value. None for other messages.
std::optional<juce::MidiMessage> midiEcho(const juce::MidiMessage& trigger, int value);

// The master controls' texts and values.
juce::String grandMasterText(double value);
juce::String speedText(double value, bool learning);
float speedToBpm(double value);
double bpmToSpeed(double bpm);
double percentToGrandMaster(double percent);
} // namespace CellFeedback
