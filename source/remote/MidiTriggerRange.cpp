/*
 * Computes the trigger text and the last number when one learned MIDI message is spread over
 * several items.
 */
#include "remote/MidiTriggerRange.h"

#include <algorithm>

namespace
{
int byteOf(const juce::MidiMessage& m, int i)
{
    return i < m.getRawDataSize() ? m.getRawData()[i] : 0;
}

int numberFor(const juce::MidiMessage& learned, long long offset)
{
    // A learned 120 with offset 10 gives 127, and a negative offset counts as 0. The sum is 64
    // bits wide, so large offsets cannot overflow before the cap.
    return (int)std::min<long long>(byteOf(learned, 1) + std::max<long long>(offset, 0), 127);
}
} // namespace

namespace MidiTriggerRange
{
juce::String itemParams(const juce::MidiMessage& learned, int item, int step)
{
    const int number = numberFor(learned, (long long)item * step);
    return juce::String(byteOf(learned, 0)) + ":" + juce::String(number) + ":" +
           juce::String(byteOf(learned, 2));
}

int lastNumber(const juce::MidiMessage& learned, int items)
{
    return numberFor(learned, (long long)items - 1);
}
} // namespace MidiTriggerRange
