#pragma once

#include "base/EventObserverRegistry.h"
#include "base/TalvoEvent.h"

#include <juce_gui_basics/juce_gui_basics.h>

// "Waiting for controller message": takes the first key, MIDI message or wing event
// and ends with 1 (key), 2 (MIDI) or 3 (wing); its Cancel button ends it with 0.
// Every key pressed while it has the focus is learned, Escape and Return too.
class LearnWindow : public juce::AlertWindow, public juce::KeyListener, public TalvoEventObserver
{
public:
    enum Result
    {
        cancelled = 0,
        keyLearned = 1,
        midiLearned = 2,
        wingLearned = 3
    };

    explicit LearnWindow(EventObserverRegistry& observers);
    ~LearnWindow() override;

    // False: the event is the dialog's (consumed).
    bool handleEvent(TalvoEvent* event) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    using juce::AlertWindow::keyPressed;

    // What ended the dialog; cancelled while it waits.
    Result getResult() const { return result; }

    TalvoKeyPress learnedKey;
    juce::MidiMessage learnedMidi;
    WingEvent learnedWing;
    // What was typed after the learned event, before the dialog went: the operator
    // typing the action's parameter at once. The action box takes it.
    juce::String typedAfterwards;

private:
    void learned(Result r);

    EventObserverRegistry& observers;
    Result result = cancelled;
};
