#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

// What every timeline's audio shares, made on first use: the audio device manager
// that mixes all the players, the format manager (WAV, AIFF, FLAC, Ogg Vorbis) and
// the thread that reads audio ahead for every transport.
namespace SharedAudio
{
juce::AudioDeviceManager& deviceManager();
juce::AudioFormatManager& formats();
// Started on first use.
juce::TimeSliceThread& readAheadThread();

// Opens the default output once; false, after one console line, when there is no
// device (the timelines then still run their cuelists, silently).
bool openOutput();

// Closes the device and deletes the shared objects (at shutdown, and between tests).
void shutdown();
} // namespace SharedAudio
