#pragma once

#include "base/TalvoEvent.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// Where the USB interfaces' MIDI and footswitch input goes: the event handler, which
// lives in a higher layer and connects itself to the engine. Called on the engine
// thread.
class UsbInputSink
{
public:
    virtual ~UsbInputSink() = default;
    virtual void usbMidiMessage(const juce::MidiMessage& message) = 0;
    // System-exclusive data still arriving (the whole message follows when complete).
    virtual void usbPartialSysex(const uint8_t* data, int size, double timeSeconds) = 0;
    virtual void usbKeyEvent(const TalvoEventKbd& event) = 0;
};
