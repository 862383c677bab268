#pragma once

#include "base/TalvoEvent.h"

#include <juce_core/juce_core.h>

// Trigger source codes, shared by trigger rows and event mappings.
enum TriggerSource
{
    triggerNone = 0,
    triggerKeyboard = 1,
    triggerMidi = 2,
    triggerAudio = 3,
    triggerDelay = 4,
    triggerDateTime = 5,
    triggerWingEvent = 6,
    triggerEncoderWing = 7,
    triggerFaderWing = 8,
    triggerKeyWing = 9
};

// The stored parameter text of a trigger, per source, and the text views show for
// it. Stored texts come from show files: every reader takes any text, reads what
// numbers it finds and counts the rest as 0.
namespace TriggerText
{
// Keyboard: "key code:modifier flags", decimal.
juce::String keyboardParams(const TalvoKeyPress& key);
// Key code and modifier flags of the text; the text character is 0.
TalvoKeyPress parseKeyboardParams(const juce::String& params);

// MIDI: the first three bytes of the message, decimal, "status:data1:data2"; a byte
// the message lacks is written 0.
juce::String midiParams(const juce::MidiMessage& message);
// A three-byte message of the low 8 bits of each number, time stamp 0.
MyMidiMessage parseMidiParams(const juce::String& params);

// Wing event: "type:kind" and then the page (kind 0), "page:index" of the first key,
// fader or flash (kinds 1, 2, 3) or the encoder number (kind 7).
juce::String wingParams(const WingEvent& event);
TalvoEventWing parseWingParams(const juce::String& params);

// What a trigger list shows for a trigger of that source and stored text: the key
// description, "N<channel>.<note>" or "CC<channel>.<controller>", the wing event's
// readable text, or the translated source word and the text as stored.
juce::String displayText(int source, const juce::String& params);
} // namespace TriggerText
