#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Where the show-control window sends its OSC and MIDI feedback. The program sends
// OSC through the show's OSC sender; MIDI goes out only where a sink for it is set.
class FeedbackSink
{
public:
    virtual ~FeedbackSink() = default;
    virtual void sendFloat(const juce::String& address, float value, const juce::String& label = {}) = 0;
    virtual void sendWithPercentLabel(const juce::String& address, float value, int decimals) = 0;
    virtual void sendString(const juce::String& address, const juce::String& text) = 0;
    virtual void sendMidi(const juce::MidiMessage& message) = 0;
};

// The program's sink: the OSC sender (made on first use) and an optional MIDI output.
class ProgramFeedbackSink : public FeedbackSink
{
public:
    void sendFloat(const juce::String& address, float value, const juce::String& label) override;
    void sendWithPercentLabel(const juce::String& address, float value, int decimals) override;
    void sendString(const juce::String& address, const juce::String& text) override;
    void sendMidi(const juce::MidiMessage& message) override;

    // The MIDI echo's destination; null (the default) sends none.
    class MidiOut
    {
    public:
        virtual ~MidiOut() = default;
        virtual void sendMessageNow(const juce::MidiMessage& message) = 0;
    };
    void setMidiOut(MidiOut* out) { midiOut = out; }

private:
    MidiOut* midiOut = nullptr;
};
