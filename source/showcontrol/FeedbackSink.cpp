/*
 * Passes OSC feedback straight to the shared OscSend instance and MIDI to the output that was set.
 * That output is only borrowed, so it must be unset with setMidiOut before it is deleted.
 */
#include "showcontrol/FeedbackSink.h"

#include "remote/OscSend.h"

void ProgramFeedbackSink::sendFloat(const juce::String& address, float value, const juce::String& label)
{
    OscSend::instance()->send(address, value, label);
}

void ProgramFeedbackSink::sendWithPercentLabel(const juce::String& address, float value, int decimals)
{
    OscSend::instance()->sendWithPercentLbl(address, value, decimals);
}

void ProgramFeedbackSink::sendString(const juce::String& address, const juce::String& text)
{
    OscSend::instance()->sendString(address, text);
}

void ProgramFeedbackSink::sendMidi(const juce::MidiMessage& message)
{
    if (midiOut != nullptr)
        midiOut->sendMessageNow(message);
}
