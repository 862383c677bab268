/*
 * Waits for one input by two routes: events from the observer registry reach handleEvent, and keys
 * pressed in the window reach keyPressed. Whichever comes first stores its data and calls learned,
 * which ends the modal state. From then on a result other than cancelled marks the window as done,
 * and further keys are only collected as text. The registry must outlive the window, as the
 * destructor signs off from it.
 */
#include "preferences/LearnWindow.h"

LearnWindow::LearnWindow(EventObserverRegistry& registry)
    : juce::AlertWindow(TRANS("Waiting for controller message"),
                        TRANS("Press a key, or activate something on a wing or MIDI controller"),
                        juce::MessageBoxIconType::NoIcon),
      observers(registry)
{
    learnedWing.wingType = 0;
    learnedWing.kind = 8;
    learnedWing.page = 0;
    addButton(TRANS("Cancel"), cancelled);
    observers.addObs(this);
    addKeyListener(this);
}

LearnWindow::~LearnWindow()
{
    observers.deleteObs(this);
    removeKeyListener(this);
}

// The result is set before the modal state ends, because input can still arrive until the window
// is gone and must find it already set.
void LearnWindow::learned(Result r)
{
    result = r;
    exitModalState(r);
}

bool LearnWindow::handleEvent(TalvoEvent* event)
{
    if (event == nullptr)
        return true;
    // Only the first event is learned; later ones are still the dialog's.
    const bool waiting = result == cancelled;
    if (auto* key = dynamic_cast<TalvoEventKbd*>(event))
    {
        // Text alone (a key held, a paste) is no key a trigger could wait for.
        if (waiting && key->key.keyCode != TalvoKeyPress::textOnlyKeyCode)
        {
            learnedKey = key->key;
            learned(keyLearned);
        }
        return false;
    }
    if (auto* midi = dynamic_cast<TalvoEventMidi*>(event))
    {
        if (waiting)
        {
            learnedMidi = midi->message;
            learned(midiLearned);
        }
        return false;
    }
    if (auto* wing = dynamic_cast<TalvoEventWing*>(event))
    {
        if (waiting)
        {
            learnedWing = wing->event;
            learned(wingLearned);
        }
        return false;
    }
    return true;
}

bool LearnWindow::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    if (result == cancelled)
    {
        learnedKey = {key.getKeyCode(), key.getModifiers().getRawFlags(), (int32_t)key.getTextCharacter()};
        learned(keyLearned);
    }
    else if (key.getTextCharacter() >= ' ' && !key.getModifiers().isCtrlDown() &&
             !key.getModifiers().isAltDown())
        typedAfterwards += juce::String::charToString(key.getTextCharacter());
    return true;
}
