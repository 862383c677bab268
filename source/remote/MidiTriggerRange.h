#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Learned MIDI triggers given to several items at once: item i gets the learned note
// or controller plus i × step (step 1 for a range, 0 for one number for all). MIDI
// numbers end at 127, so a range runs up to 127 and the items past it share 127.
namespace MidiTriggerRange
{
// The stored trigger text "status:data1:data2" of item `item`.
juce::String itemParams(const juce::MidiMessage& learned, int item, int step);
// The last number a range over `items` items reaches.
int lastNumber(const juce::MidiMessage& learned, int items);
} // namespace MidiTriggerRange
