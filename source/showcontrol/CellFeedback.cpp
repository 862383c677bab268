/*
 * Turns cell positions, trigger texts and master values into the addresses, MIDI messages, colours
 * and texts that cells give out. The functions keep no state between calls, so a result depends on
 * the arguments alone. Speed and bpm convert at a fixed ratio, 10000 to 120, and neither direction
 * limits its input.
 */
#include "showcontrol/CellFeedback.h"

namespace CellFeedback
{
namespace
{
juce::String prefix(Kind kind)
{
    switch (kind)
    {
    case Kind::button:
        return "/sc/btn/";
    case Kind::fader:
        return "/sc/fade/";
    case Kind::snapshot:
        break;
    }
    // Snapshot breaks out of the switch to here, so a value outside the enum gets this prefix too.
    return "/sc/snap/";
}

juce::String place(Kind kind, CellPosition p)
{
    if (kind == Kind::fader)
        return juce::String(p.page + 1) + "/" + juce::String(p.column + 1);
    return juce::String(p.page + 1) + "/" + juce::String(p.row + 1) + "/" + juce::String(p.column + 1);
}
} // namespace

juce::String labelAddress(Kind kind, CellPosition position)
{
    return prefix(kind) + "label/" + place(kind, position);
}

juce::String runAddress(Kind kind, CellPosition position)
{
    return prefix(kind) + "run/" + place(kind, position);
}

juce::String triggerText(const juce::StringArray& texts)
{
    juce::String t;
    for (const auto& text : texts)
    {
        // The test looks at the text gathered so far, so empty entries at the start add no
        // separator, while a later empty one still does.
        if (t.isNotEmpty())
            t << " | ";
        t << text;
    }
    if (t.isNotEmpty())
        t << "\n";
    return t;
}

juce::Colour radioColour(int group, juce::uint8 alpha)
{
    static const juce::uint32 colours[] = {0xffff4444, 0xffffff44, 0xff44ff44, 0xff4444ff};
    // The + 4 and second % keep a negative group inside the table: -1 becomes 3, blue.
    return juce::Colour(colours[((group % 4) + 4) % 4]).withAlpha(alpha);
}

std::optional<juce::MidiMessage> midiEcho(const juce::MidiMessage& trigger, int value)
{
    const auto* raw = trigger.getRawData();
    if (trigger.getRawDataSize() < 3)
        return std::nullopt;
    const int status = raw[0] & 0xf0;
    const auto v = (juce::uint8)juce::jlimit(0, 127, value);
    // The status byte is passed on whole, which keeps the channel and whether the trigger was a
    // note-on or note-off.
    if (status == 0x80 || status == 0x90)
        return juce::MidiMessage(raw[0], raw[1], v);
    if (status == 0xb0)
        return juce::MidiMessage::controllerEvent(trigger.getChannel(), raw[1], v);
    return std::nullopt; // no other trigger can be learned
}

juce::String grandMasterText(double value)
{
    return juce::String::formatted("Grand Master %.1f%%", (double)((float)value * 100.0f / 255.0f));
}

float speedToBpm(double value)
{
    return (float)value * 120.0f * 0.0001f;
}

juce::String speedText(double value, bool learning)
{
    if (learning)
        return juce::String::formatted("Learning: %.2f", (double)speedToBpm(value));
    return juce::String::formatted("Speed %.0f%% | %.1f bpm", value / 100.0, (double)speedToBpm(value));
}

// Inverse of speedToBpm: 60 bpm gives 5000, which speedText shows as 50%.
double bpmToSpeed(double bpm)
{
    return (double)((float)bpm * 10000.0f / 120.0f);
}

double percentToGrandMaster(double percent)
{
    return (double)((float)percent * 255.0f / 100.0f);
}
} // namespace CellFeedback
