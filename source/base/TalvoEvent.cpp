/*
 * Compares key and MIDI events with stored ones, words MIDI events for display, and builds a wing
 * event from the numbers in a text. MIDI events are compared by kind, channel and first data byte
 * only, so velocity or controller value plays no part. A missing status or first data byte is read
 * as 0 by the helpers.
 */
#include "base/TalvoEvent.h"

#include "base/ColonNumbers.h"

namespace
{
bool isNote(const juce::MidiMessage& m)
{
    // The range covers note-off and note-on of all 16 channels, so a release equals the press of
    // the same note.
    const int status = m.getRawDataSize() > 0 ? m.getRawData()[0] : 0;
    return status >= 0x80 && status <= 0x9f;
}

bool isController(const juce::MidiMessage& m)
{
    const int status = m.getRawDataSize() > 0 ? m.getRawData()[0] : 0;
    return status >= 0xb0 && status <= 0xbf;
}

int dataByte1(const juce::MidiMessage& m)
{
    return m.getRawDataSize() > 1 ? m.getRawData()[1] : 0;
}

int channelNibble(const juce::MidiMessage& m)
{
    // Needs at least one byte: operator== calls this only after a kind test has found a status
    // byte.
    return m.getRawData()[0] & 0x0f;
}
} // namespace

bool TalvoKeyPress::matches(const TalvoKeyPress& stored) const
{
    // Text alone is no key, whatever a stored trigger holds.
    if (keyCode == textOnlyKeyCode || stored.keyCode == textOnlyKeyCode)
        return false;
    if (modifierFlags != stored.modifierFlags)
        return false;
    // Characters decide only when both sides have one; a 0 on either side leaves it to the key
    // code.
    if (textCharacter != 0 && stored.textCharacter != 0 && textCharacter != stored.textCharacter)
        return false;
    if (keyCode == stored.keyCode)
        return true;
    // Below 256 the code is taken as a character and its case ignored: 65 ('A') matches 97 ('a').
    return keyCode >= 0 && keyCode < 256 && stored.keyCode >= 0 && stored.keyCode < 256 &&
           juce::CharacterFunctions::toLowerCase((juce::juce_wchar)keyCode) ==
               juce::CharacterFunctions::toLowerCase((juce::juce_wchar)stored.keyCode);
}

bool TalvoEventMidi::operator==(const TalvoEventMidi& other) const
{
    const auto& a = message;
    const auto& b = other.message;
    if (isNote(a) && isNote(b))
        return channelNibble(a) == channelNibble(b) && dataByte1(a) == dataByte1(b);
    if (isController(a) && isController(b))
        return channelNibble(a) == channelNibble(b) && dataByte1(a) == dataByte1(b);
    return false;
}

juce::String TalvoEventMidi::getDisplayString() const
{
    if (message.getRawDataSize() < 3)
        return juce::translate("(unknown MIDI event)");
    const auto* bytes = message.getRawData();
    // Channels are shown from 1: the bytes 0x91, 60, 100 give "Note 2/60".
    const juce::String channel(1 + (bytes[0] & 0x0f));
    if (bytes[0] >= 0x90 && bytes[0] <= 0x9f && bytes[2] != 0)
        return "Note " + channel + "/" + juce::String(bytes[1]);
    if (isController(message))
        return "CC" + channel + "/" + juce::String(bytes[1]);
    return juce::translate("(unknown MIDI event)");
}

TalvoEventWing::TalvoEventWing(const juce::String& text)
{
    int32_t numbers[4];
    readColonNumbers(text, numbers, 4);

    event.wingType = numbers[0];
    event.kind = numbers[1];
    event.page = 0;
    const int a = numbers[2], b = numbers[3];
    // The kind decides what the last two numbers mean: kind 0 takes `a` as the page and kind 7 as
    // the encoder, both ignoring `b`, while 1, 2 and 3 use the two as a pair.
    switch (event.kind)
    {
    case 0:
        event.page = a;
        break;
    case 1:
        event.keys.push_back({a, b, true});
        break;
    case 2:
        event.sliders.push_back({a, b, 0});
        break;
    case 3:
        event.flashes.push_back({a, b, true});
        break;
    case 7:
        event.encoders.push_back({a});
        break;
    default:
        break;
    }
}
