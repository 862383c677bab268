#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// A MIDI message's bytes, to compare with bytes worked out by hand.
inline std::vector<int> bytesOf(const juce::MidiMessage& m)
{
    return {m.getRawData(), m.getRawData() + m.getRawDataSize()};
}
