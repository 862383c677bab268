#pragma once

#include "base/WingEvent.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// A MIDI message that can live inside polymorphic records.
class MyMidiMessage : public juce::MidiMessage
{
public:
    MyMidiMessage() = default;
    MyMidiMessage(const juce::MidiMessage& m) : juce::MidiMessage(m) {}
    MyMidiMessage(const MyMidiMessage&) = default;
    MyMidiMessage& operator=(const MyMidiMessage&) = default;
    virtual ~MyMidiMessage() = default;
};

// A key press as the trigger code keeps it: the framework's key code, modifier
// flags and text character, without pulling the GUI module into the engine.
struct TalvoKeyPress
{
    int32_t keyCode = 0;
    int32_t modifierFlags = 0;
    int32_t textCharacter = 0;

    // The code of an event that carries text alone (a pasted line, or the character of
    // a key pressed again before the window saw it go up): no key has it, so no
    // trigger runs on it.
    static constexpr int32_t textOnlyKeyCode = -1;

    bool operator==(const TalvoKeyPress&) const = default;

    // How a received key press meets a stored one: the same modifier flags, text
    // characters equal or either one 0, and the same key code, or two codes up to
    // 255 that are the same letter in either case.
    bool matches(const TalvoKeyPress& stored) const;
};

// Base of the input events; the kind of an event is its dynamic type.
class TalvoEvent
{
public:
    virtual ~TalvoEvent() = default;
};

class TalvoEventKbd : public TalvoEvent
{
public:
    TalvoEventKbd() = default;
    TalvoEventKbd(TalvoKeyPress k, bool isPressed) : key(k), pressed(isPressed) {}

    TalvoKeyPress key;
    bool pressed = false;
};

class TalvoEventMidi : public TalvoEvent
{
public:
    TalvoEventMidi() = default;
    explicit TalvoEventMidi(const juce::MidiMessage& m) : message(m) {}

    // Notes (on and off alike) by channel and note, controllers by channel and
    // controller number; velocity and value are not compared.
    bool operator==(const TalvoEventMidi& other) const;
    bool operator!=(const TalvoEventMidi& other) const { return !(*this == other); }

    // "Note <channel>/<note>" for a note-on with a velocity, "CC<channel>/<controller>"
    // for a controller, otherwise the translated "(unknown MIDI event)".
    juce::String getDisplayString() const;

    juce::MidiMessage message;
};

class TalvoEventWing : public TalvoEvent
{
public:
    TalvoEventWing() = default;
    explicit TalvoEventWing(const WingEvent& e) : event(e) {}

    // Reads the stored text form "type:kind:a:b"; missing numbers count as 0.
    explicit TalvoEventWing(const juce::String& text);

    WingEvent event;
};
