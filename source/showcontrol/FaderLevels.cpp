/*
 * Converts fader values with plain arithmetic and no state.
 */
#include "showcontrol/FaderLevels.h"

namespace FaderLevels
{
unsigned int engineLevel(double value)
{
    // 257 is 65535 / 255, so 128 gives 32896. Limiting first matters, as converting a negative
    // double to unsigned is undefined.
    return (unsigned int)(juce::jlimit(0.0, 255.0, value) * 257.0);
}

juce::String companionText(double value)
{
    if (value == 0.0)
        return juce::translate("OFF");
    return juce::String::formatted("%.0f%%", value * 100.0 / 255.0);
}

double companionFromPercent(double percent)
{
    return (double)juce::roundToInt(percent * 255.0 / 100.0);
}

std::optional<double> fromMidi(const juce::MidiMessage& message)
{
    if (message.isNoteOnOrOff())
        return message.isNoteOn() ? 255.0 : 0.0; // a note-on of velocity 0 is no note-on
    if (message.isController())
        return message.getControllerValue() * 2.0;
    return std::nullopt;
}

int midiEcho(double value)
{
    // Full level gives 127.5, cut to 127, the largest MIDI data value.
    return juce::jlimit(0, 127, (int)(value * 0.5));
}
} // namespace FaderLevels
