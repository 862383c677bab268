#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

// How a submaster fader's 0..255 value meets the engine, its level box and MIDI.
namespace FaderLevels
{
// The engine level of a fader value: 255 gives 0xffff.
unsigned int engineLevel(double value);
// The level box: "OFF" at 0, else the percentage of 255 without decimals.
juce::String companionText(double value);
// A typed percentage (0 to 100) as a fader value, in whole steps.
double companionFromPercent(double percent);
// A MIDI trigger's message as a fader value: a note-on with velocity 255, any other
// note 0, a controller twice its value (127 gives 254).
std::optional<double> fromMidi(const juce::MidiMessage& message);
// What a fader echoes to MIDI: half its level, truncated.
int midiEcho(double value);
} // namespace FaderLevels
