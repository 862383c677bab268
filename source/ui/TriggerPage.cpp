/*
 * Keeps what the user has learned or forgotten for one trigger source until `save` writes it to
 * the items. Learning registers the page as an event observer; a fitting event from `handleEvent`,
 * or a key from `takeKey`, goes to `take`, which stores it and ends the wait. `save` acts only
 * when `learned` or `forgetting` is set, and a learned value wins if both are. Changes of text or
 * learning state are announced through `onChange`.
 */
#include "ui/TriggerPage.h"

#include "base/KeyPressText.h"
#include "base/PromptService.h"
#include "database/CueModel.h"
#include "database/TalvoDatabase.h"
#include "database/TriggeredModel.h"
#include "remote/MidiTriggerRange.h"

namespace
{
// The constructor keeps only items that pass this test. The helpers below rely on it: an item that
// is no CueModel is cast to TriggeredModel without a null check.
bool isTriggerOwner(DbModel* item)
{
    return dynamic_cast<CueModel*>(item) != nullptr || dynamic_cast<TriggeredModel*>(item) != nullptr;
}

TriggerModel triggerOf(DbModel* item, int source)
{
    if (auto* cue = dynamic_cast<CueModel*>(item))
        return cue->getTrigger(source);
    return dynamic_cast<TriggeredModel*>(item)->getTrigger(source);
}

void deleteTriggersOf(DbModel* item, int source)
{
    if (auto* cue = dynamic_cast<CueModel*>(item))
        cue->deleteTriggerType(source);
    else
        dynamic_cast<TriggeredModel*>(item)->deleteTriggerType(source);
}

void addTriggerTo(DbModel* item, int source, const juce::String& params)
{
    if (auto* cue = dynamic_cast<CueModel*>(item))
        cue->addTrigger(source, params);
    else
        dynamic_cast<TriggeredModel*>(item)->addTrigger(source, params);
}

bool isNoteOn(const juce::MidiMessage& m)
{
    const auto* bytes = m.getRawData();
    // A note-on with velocity 0 is MIDI's other way to say note-off, so releasing a key is not
    // learned. Status 0x93 with velocity 100 passes: 0x93 & 0xf0 is 0x90, whatever the channel.
    return m.getRawDataSize() >= 3 && (bytes[0] & 0xf0) == 0x90 && bytes[2] != 0;
}

bool isController(const juce::MidiMessage& m)
{
    return m.getRawDataSize() >= 3 && (m.getRawData()[0] & 0xf0) == 0xb0;
}
} // namespace

TriggerPage::TriggerPage(int s, std::vector<DbModel*> list, bool ranges) : source(s), allowMidiRanges(ranges)
{
    for (auto* item : list)
        if (isTriggerOwner(item))
            items.push_back(item);
}

TriggerPage::~TriggerPage()
{
    // The registry must not keep a pointer to a destroyed page that was still waiting.
    if (learning && registeredWith != nullptr)
        registeredWith->deleteObs(this);
}

void TriggerPage::load()
{
    juce::String shown;
    for (auto* item : items)
    {
        const auto current = triggerOf(item, source).getTriggerAsText();
        if (shown.isNotEmpty() && current != shown)
        {
            shown = juce::translate("(multiple values)");
            break;
        }
        shown = current;
    }
    setText(shown);
}

void TriggerPage::save()
{
    if ((!learned && !forgetting) || !ownShow.isOpen())
        return;
    // Asked before the transaction starts, so none is held open while the prompt waits for an
    // answer.
    const int step = source == triggerMidi ? askMidiStep() : 0;
    auto* db = TalvoDatabase::getInstance();
    db->startTransaction();
    for (size_t i = 0; i < items.size(); ++i)
    {
        // Deleting comes first, so a learned trigger replaces the old ones; after a plain forget
        // this is the whole job.
        deleteTriggersOf(items[i], source);
        if (learned)
            addTriggerTo(items[i], source, paramsFor((int)i, step));
    }
    db->endTransaction();
}

juce::String TriggerPage::paramsFor(int item, int midiStep) const
{
    switch (source)
    {
    case triggerKeyboard:
        return TriggerText::keyboardParams(key);
    case triggerMidi:
        // `midi` and `wing` are filled before `learned` is set, and `save` comes here only when it
        // is, so they can be dereferenced.
        return MidiTriggerRange::itemParams(*midi, item, midiStep);
    default:
        return TriggerText::wingParams(*wing);
    }
}

int TriggerPage::askMidiStep() const
{
    // The `learned` test also protects the reads of `midi` below, which may be empty when the user
    // only chose to forget.
    if (!allowMidiRanges || !learned || items.size() < 2)
        return 0;
    const juce::String first(midi->getRawData()[1]);
    const juce::String last(MidiTriggerRange::lastNumber(*midi, (int)items.size()));
    const bool note = isNoteOn(*midi);
    const juce::String single = (note ? "note " : "CC ") + first;
    const juce::String range = (note ? "notes " : "CCs ") + first + "-" + last;

    PromptRequest request;
    request.title = juce::translate("Allocate range of controllers?");
    request.text = juce::translate("Do you want to assign " + range + "?\nClick 'No' to use " + single +
                                   " for all items");
    request.buttons = {juce::translate("Yes"), juce::translate("No")};
    request.icon = PromptRequest::Icon::none;
    // Button 0 is "Yes" and gives step 1; any other result gives step 0, one number for all items.
    return PromptService::show(request) == 0 ? 1 : 0;
}

void TriggerPage::toggleLearning()
{
    if (learning)
    {
        // A second click cancels the wait, and a value learned earlier is kept and shown again.
        stopLearning();
        setText(learnedText());
    }
    else
        startLearning();
}

void TriggerPage::forget()
{
    stopLearning();
    forgetting = true;
    // A key learned before stays: the keyboard page then shows and saves it.
    if (source != triggerKeyboard)
        learned = false;
    setText(learnedText());
}

bool TriggerPage::handleEvent(TalvoEvent* event)
{
    // True lets the event go on to others, so a page that is not waiting takes nothing.
    if (!learning || event == nullptr)
        return true;
    switch (source)
    {
    case triggerKeyboard:
        if (auto* kbd = dynamic_cast<TalvoEventKbd*>(event))
        {
            // Text alone (a key held, a paste) is no key a trigger could wait for.
            if (kbd->key.keyCode != TalvoKeyPress::textOnlyKeyCode)
                take(*kbd);
            // Text-only events are swallowed too, but the page goes on waiting.
            return false;
        }
        return true;
    case triggerMidi:
        if (auto* m = dynamic_cast<TalvoEventMidi*>(event);
            m != nullptr && (isNoteOn(m->message) || isController(m->message)))
        {
            take(*m);
            return false;
        }
        return true;
    default:
        if (auto* w = dynamic_cast<TalvoEventWing*>(event))
        {
            take(*w);
            return false;
        }
        return true;
    }
}

bool TriggerPage::takeKey(const TalvoKeyPress& pressed)
{
    if (!learning || source != triggerKeyboard)
        return false;
    take(TalvoEventKbd(pressed, true));
    return true;
}

void TriggerPage::take(const TalvoEvent& event)
{
    if (auto* kbd = dynamic_cast<const TalvoEventKbd*>(&event))
        key = kbd->key;
    else if (auto* m = dynamic_cast<const TalvoEventMidi*>(&event))
        midi = MyMidiMessage(m->message);
    else if (auto* w = dynamic_cast<const TalvoEventWing*>(&event))
        wing = w->event;
    // The wait ends before `setText`, so `onChange` sees the page no longer learning. `learned`
    // must also be set by then, or `learnedText` would report no MIDI or wing trigger.
    stopLearning();
    learned = true;
    setText(learnedText());
}

void TriggerPage::startLearning()
{
    // Starting to learn withdraws a pending forget, even if the wait is cancelled afterwards.
    forgetting = false;
    learning = true;
    switch (source)
    {
    case triggerKeyboard:
        text = juce::translate("WAITING FOR KEYPRESS...");
        break;
    case triggerMidi:
        text = juce::translate("WAITING FOR MIDI DATA...");
        break;
    default:
        text = juce::translate("WAITING FOR WING DATA...");
        break;
    }
    // Added last, so the page is asked before everyone else.
    registeredWith = EventObserverRegistry::installed();
    if (registeredWith != nullptr)
        registeredWith->addObs(this);
    if (onChange)
        onChange();
}

void TriggerPage::stopLearning()
{
    // Does nothing harmful when no wait is running, which `forget` relies on as it calls this
    // every time.
    if (learning && registeredWith != nullptr)
        registeredWith->deleteObs(this);
    registeredWith = nullptr;
    learning = false;
}

juce::String TriggerPage::learnedText() const
{
    switch (source)
    {
    case triggerKeyboard:
        return keyPressDescription(key);
    case triggerMidi:
    {
        if (!learned)
            return juce::translate("(no MIDI trigger)");
        const auto* bytes = midi->getRawData();
        // The low four bits of the status byte hold the channel from 0, shown from 1: bytes 0x92,
        // 60, 100 read "Ch 3 Note 60", and 0xb0, 7, 0 read "Ch 1 CC 7".
        return "Ch " + juce::String(1 + (bytes[0] & 0x0f)) + (isNoteOn(*midi) ? " Note " : " CC ") +
               juce::String(bytes[1]);
    }
    default:
        return learned ? wing->getReadable() : juce::translate("(no WING trigger)");
    }
}

void TriggerPage::setText(const juce::String& newText)
{
    text = newText;
    if (onChange)
        onChange();
}
