#pragma once

#include "database/OwnShow.h"

#include "base/EventObserverRegistry.h"
#include "base/TalvoEvent.h"
#include "base/TalvoEventObserver.h"
#include "base/TriggerText.h"
#include "database/DbModel.h"

#include <functional>
#include <optional>
#include <vector>

// What one page of the trigger dialog does for one trigger source (keyboard, MIDI
// or wing event) over a list of cues, show-control cells and snapshots: shows their
// current trigger, learns a new one from the next fitting input event and writes it
// (or the forgetting of it) to every item. Rows of other tables are left out.
class TriggerPage : public TalvoEventObserver
{
public:
    // `source` is triggerKeyboard, triggerMidi or triggerWingEvent. A MIDI page given
    // `allowMidiRanges` offers consecutive numbers when it saves to several items.
    TriggerPage(int source, std::vector<DbModel*> items, bool allowMidiRanges = false);
    ~TriggerPage() override;

    TriggerPage(const TriggerPage&) = delete;
    TriggerPage& operator=(const TriggerPage&) = delete;

    // Shows the items' trigger of this source: empty with no items, "(multiple
    // values)" when two of them differ. Learns nothing.
    void load();
    // Writes to every item in one transaction, only after a learn or a forget:
    // their triggers of this source are replaced by the learned one (or removed).
    void save();

    // "Click to learn": starts waiting for an input event, or stops waiting.
    void toggleLearning();
    // "Forget": stops waiting and marks the items' trigger of this source for removal.
    // The keyboard page keeps a key learned before.
    void forget();

    // The event handler offers its events here while the page waits; false when the
    // page took the event.
    bool handleEvent(TalvoEvent* event) override;
    // A key pressed in the dialog; true when the page took it.
    bool takeKey(const TalvoKeyPress& key);

    int getSource() const { return source; }
    const juce::String& getText() const { return text; }
    bool isLearning() const { return learning; }
    bool hasLearned() const { return learned; }
    bool isForgetting() const { return forgetting; }
    const std::vector<DbModel*>& getItems() const { return items; }

    // Called after the text or the learning state changed.
    std::function<void()> onChange;

private:
    void startLearning();
    void stopLearning();
    void take(const TalvoEvent& event);
    void setText(const juce::String& newText);
    juce::String learnedText() const;
    // Items' step between the MIDI numbers: 1 for a range, 0 for one number for all.
    int askMidiStep() const;
    juce::String paramsFor(int item, int midiStep) const;

    const int source;
    std::vector<DbModel*> items;
    const bool allowMidiRanges;

    bool learning = false;
    bool learned = false;
    bool forgetting = false;
    TalvoKeyPress key;
    std::optional<MyMidiMessage> midi;
    std::optional<WingEvent> wing;
    juce::String text;
    EventObserverRegistry* registeredWith = nullptr;
    // The items are rows of the show open when the page was made.
    OwnShow ownShow;
};
