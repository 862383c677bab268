#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

// What every timeline's audio shares: the audio device manager that mixes all the
// players, the format manager (WAV, AIFF, FLAC, Ogg Vorbis) and the thread that
// reads audio ahead for every transport.
namespace SharedAudio
{
// The program's one audio and MIDI device manager, owned by the shell, which sets it
// up from each show's own settings; null takes it back. Until one is given (a
// timeline without the program around it, in a test) a manager of these shared
// objects' own stands in.
void useDeviceManager(juce::AudioDeviceManager* manager);
juce::AudioDeviceManager& deviceManager();
juce::AudioFormatManager& formats();
// Started on first use.
juce::TimeSliceThread& readAheadThread();

// Whether the manager has an output open; false, after one console line, when there
// is none (the timelines then still run their cuelists, silently). The stand-in
// manager opens the default output first.
bool openOutput();

// Deletes the shared objects: the stand-in manager, its device, the reading thread
// (at shutdown, and between tests). A manager given to useDeviceManager stays as it is.
void shutdown();
} // namespace SharedAudio
