/*
 * Converts triggers to and from their stored colon-separated text and builds the text a trigger
 * list shows. The writers and parsers are pairs, one pair each for keyboard, MIDI and wing events.
 * displayText() picks by source code: those three kinds are parsed first and then described, while
 * the other known sources show their translated word followed by the stored text unparsed.
 */
#include "base/TriggerText.h"

#include "base/ColonNumbers.h"
#include "base/KeyPressText.h"

namespace TriggerText
{
juce::String keyboardParams(const TalvoKeyPress& key)
{
    return juce::String(key.keyCode) + ":" + juce::String(key.modifierFlags);
}

TalvoKeyPress parseKeyboardParams(const juce::String& params)
{
    int32_t numbers[2];
    readColonNumbers(params, numbers, 2);
    // The stored form has no text character; 0 lets TalvoKeyPress::matches() accept whatever
    // character arrives.
    return {numbers[0], numbers[1], 0};
}

juce::String midiParams(const juce::MidiMessage& message)
{
    const auto* bytes = message.getRawData();
    const int size = message.getRawDataSize();
    juce::String text;
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
            text << ":";
        // A note-on gives "144:60:100"; a two-byte program change such as 192, 5 gives "192:5:0".
        text << (i < size ? static_cast<int>(bytes[i]) : 0);
    }
    return text;
}

MyMidiMessage parseMidiParams(const juce::String& params)
{
    int32_t numbers[3];
    readColonNumbers(params, numbers, 3);
    // The mask brings each number into a byte: 400 becomes 144.
    return juce::MidiMessage(numbers[0] & 0xff, numbers[1] & 0xff, numbers[2] & 0xff, 0.0);
}

juce::String wingParams(const WingEvent& event)
{
    return event.serialise();
}

TalvoEventWing parseWingParams(const juce::String& params)
{
    return TalvoEventWing(params);
}

namespace
{
juce::String midiText(const juce::MidiMessage& m)
{
    const auto* bytes = m.getRawData();
    // Needs a message of at least three bytes, which parseMidiParams() builds whatever the text
    // holds.
    const int status = bytes[0], data1 = bytes[1], data2 = bytes[2];
    // The low four bits count channels from 0, the display from 1: "144:60:100" shows as "N1.60"
    // and "177:7:0" as "CC2.7".
    const juce::String channel(1 + (status & 0x0f));
    // A note-on of velocity 0 is a note-off: no trigger shows as one.
    if (status >= 0x90 && status <= 0x9f && data2 != 0)
        return "N" + channel + "." + juce::String(data1);
    if (status >= 0xb0 && status <= 0xbf)
        return "CC" + channel + "." + juce::String(data1);
    return juce::translate("(unknown MIDI event)");
}
} // namespace

juce::String displayText(int source, const juce::String& params)
{
    switch (source)
    {
    case triggerKeyboard:
        return keyPressDescription(parseKeyboardParams(params));
    case triggerMidi:
        return midiText(parseMidiParams(params));
    case triggerAudio:
        return juce::translate("Audio") + " " + params;
    case triggerDelay:
        return juce::translate("DELAY") + " " + params;
    case triggerDateTime:
        return juce::translate("Date/Time") + " " + params;
    case triggerWingEvent:
        return parseWingParams(params).event.getReadable();
    case triggerEncoderWing:
        return juce::translate("Encoder Wing") + " " + params;
    case triggerFaderWing:
        return juce::translate("Fader Wing") + " " + params;
    case triggerKeyWing:
        return juce::translate("Key Wing") + " " + params;
    // Takes triggerNone as well as codes outside the enum.
    default:
        return juce::translate("(no trigger)");
    }
}
} // namespace TriggerText
