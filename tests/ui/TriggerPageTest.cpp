/*
 * Drives trigger pages for keys, MIDI and wing events against a show database in a temporary
 * folder. The usual path is to build a page over some items, load it, start learning, offer an
 * event through the recording observer list, save, and read the stored rows back. A waiting page
 * sits in that list and leaves it when it learns, is toggled off, forgets or is destroyed. The
 * stored triggers are checked after save, which acts only on something learned or forgotten.
 */
#include "ui/TriggerPage.h"
#include "TriggerDialogTestSupport.h"
#include "base/KeyPressText.h"

namespace
{
using Texts = std::vector<juce::String>;

// 'P' is code 80 and ctrl is bit 2, so this key is stored as "80:2" and shown as "ctrl + P".
const TalvoKeyPress ctrlP{'P', 2, 'p'};

TalvoEventMidi midi(int status, int data1, int data2)
{
    return TalvoEventMidi(juce::MidiMessage(status, data1, data2, 0.0));
}

class TriggerPageTest : public TriggerShowTest
{
};
} // namespace

TEST_F(TriggerPageTest, LoadShowsTheCommonTriggerOrMultipleValues)
{
    struct Case
    {
        const char* what;
        int source;
        Texts params; // one per cue, empty for a cue without a trigger
        juce::String shown;
    };
    // The two notes differ in their stored text, yet count as common because velocity is not part
    // of what is shown. An item without a trigger counts as a different value, whether it comes
    // first or last.
    const Case cases[] = {
        {"same key", triggerKeyboard, {"80:2", "80:2"}, "ctrl + P"},
        {"different keys", triggerKeyboard, {"80:2", "81:2"}, "(multiple values)"},
        {"first cue without", triggerKeyboard, {"", "80:2"}, "(multiple values)"},
        {"last cue without", triggerKeyboard, {"80:2", ""}, "(multiple values)"},
        {"same note, other velocity", triggerMidi, {"144:60:100", "144:60:1"}, "N1.60"},
        {"same wing key", triggerWingEvent, {"8:1:1:0", "8:1:1:0"}, "Fader Wing Page 1 Key 1"},
        {"wing keys on two pages", triggerWingEvent, {"8:1:1:0", "8:1:2:0"}, "(multiple values)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<DbModel*> items;
        for (const auto& p : c.params)
        {
            auto* cue = addCue();
            if (p.isNotEmpty())
                cue->addTrigger(c.source, p);
            items.push_back(cue);
        }
        TriggerPage page(c.source, items);
        page.load();
        EXPECT_EQ(page.getText(), c.shown);
        // Loading an existing trigger is not learning; only a learned one may be written back.
        EXPECT_FALSE(page.hasLearned());
    }

    // Without items there is nothing to disagree about, so the text is empty instead of "(multiple
    // values)".
    TriggerPage none(triggerKeyboard, {});
    none.load();
    EXPECT_EQ(none.getText(), "");
}

TEST_F(TriggerPageTest, LearnedKeyReplacesTheKeyOfEveryItem)
{
    auto* cue = addCue();
    auto* cell = addCell();
    auto* snapshot = addSnapshot();
    cue->addTrigger(triggerKeyboard, "65:0");
    // A second key on the same cue: saving has to replace both rows with one, and leave the MIDI
    // row alone.
    cue->addTrigger(triggerKeyboard, "66:0");
    cue->addTrigger(triggerMidi, "144:60:100");
    snapshot->addTrigger(triggerKeyboard, "67:1");
    // A look cannot own triggers here, so the page drops it and keeps three of the four items.
    LookModel notAnOwner(look.id);

    TriggerPage page(triggerKeyboard, {cue, &notAnOwner, cell, snapshot});
    EXPECT_EQ(page.getItems().size(), 3u);
    page.load();
    page.toggleLearning();
    EXPECT_EQ(page.getText(), "WAITING FOR KEYPRESS...");
    ASSERT_EQ(observers.observers, std::vector<TalvoEventObserver*>{&page});

    // Other kinds of event go past the page.
    auto note = midi(0x90, 60, 100);
    EXPECT_TRUE(observers.offer(note));
    EXPECT_TRUE(page.isLearning());

    TalvoEventKbd key(ctrlP, true);
    // The page takes itself off the list while it handles the event; offer() walks a copy, so this
    // does not disturb its loop.
    EXPECT_FALSE(observers.offer(key));
    EXPECT_FALSE(page.isLearning());
    EXPECT_TRUE(observers.observers.empty());
    EXPECT_EQ(page.getText(), "ctrl + P");

    // Only the first event is taken.
    TalvoEventKbd later({'Q', 0, 'q'}, true);
    EXPECT_TRUE(observers.offer(later));
    // The direct route from the dialog is closed as well, not just the observer route.
    EXPECT_FALSE(page.takeKey({'Q', 0, 'q'}));
    EXPECT_EQ(page.getText(), "ctrl + P");

    page.save();
    EXPECT_EQ(stored(cue, triggerKeyboard), Texts{"80:2"});
    EXPECT_EQ(stored(cell, triggerKeyboard), Texts{"80:2"});
    EXPECT_EQ(stored(snapshot, triggerKeyboard), Texts{"80:2"});
    EXPECT_EQ(stored(cue, triggerMidi), Texts{"144:60:100"});
}

TEST_F(TriggerPageTest, KeyPressedInTheDialogIsLearnedOnlyWhileWaiting)
{
    auto* cue = addCue();
    TriggerPage page(triggerKeyboard, {cue});
    // takeKey() returns false when the page has no use for the key, which leaves the key to the
    // caller.
    EXPECT_FALSE(page.takeKey(ctrlP));
    page.toggleLearning();
    EXPECT_TRUE(page.takeKey({TalvoKeys::F1Key, TalvoKeys::shiftModifier, 0}));
    EXPECT_EQ(page.getText(), "shift + F1");
    EXPECT_TRUE(observers.observers.empty());
    page.save();
    // The key code is stored in decimal, followed by the modifier bits, here 1 for shift.
    EXPECT_EQ(stored(cue, triggerKeyboard), Texts{"268435646:1"});

    TriggerPage midiPage(triggerMidi, {cue});
    midiPage.toggleLearning();
    EXPECT_FALSE(midiPage.takeKey(ctrlP));
    EXPECT_TRUE(midiPage.isLearning());
}

TEST_F(TriggerPageTest, UntouchedOrAbandonedPageSavesNothing)
{
    auto* a = addCue();
    auto* b = addCue();
    a->addTrigger(triggerWingEvent, "8:1:1:0");
    b->addTrigger(triggerWingEvent, "7:1:0:51");
    a->addTrigger(triggerKeyboard, "80:2");

    // The cues have different wing triggers, so saving the merely displayed "(multiple values)"
    // state would destroy both. Only a has a key, and b must not inherit it.
    for (int source : {triggerKeyboard, triggerMidi, triggerWingEvent})
    {
        TriggerPage page(source, {a, b});
        page.load();
        page.save();
    }
    // Learning started and stopped again without an event.
    TriggerPage wing(triggerWingEvent, {a, b});
    wing.load();
    wing.toggleLearning();
    wing.toggleLearning();
    // The text now claims there is no trigger although both cues have one. Save must therefore go
    // by what was learned or forgotten, not by the text.
    EXPECT_EQ(wing.getText(), "(no WING trigger)");
    EXPECT_TRUE(observers.observers.empty());
    wing.save();

    EXPECT_EQ(stored(a, triggerWingEvent), Texts{"8:1:1:0"});
    EXPECT_EQ(stored(b, triggerWingEvent), Texts{"7:1:0:51"});
    EXPECT_EQ(stored(a, triggerKeyboard), Texts{"80:2"});
}

TEST_F(TriggerPageTest, ForgetRemovesTheTriggersOfEveryItem)
{
    auto* a = addCue();
    auto* b = addCell();
    a->addTrigger(triggerWingEvent, "8:1:1:0");
    b->addTrigger(triggerWingEvent, "8:1:1:0");
    a->addTrigger(triggerMidi, "176:7:0");
    b->addTrigger(triggerKeyboard, "80:2");

    TriggerPage wing(triggerWingEvent, {a, b});
    wing.toggleLearning();
    // The key number counts from 0 in the event and from 1 in the text, so 4 reads as Key 5; page
    // 3 stays 3.
    TalvoEventWing faderKey(juce::String("8:1:3:4"));
    EXPECT_FALSE(observers.offer(faderKey));
    EXPECT_EQ(wing.getText(), "Fader Wing Page 3 Key 5");
    // Forgetting also discards the wing key just learned, so save deletes the rows and writes no
    // new ones.
    wing.forget();
    EXPECT_EQ(wing.getText(), "(no WING trigger)");
    wing.save();
    EXPECT_TRUE(stored(a, triggerWingEvent).empty());
    EXPECT_TRUE(stored(b, triggerWingEvent).empty());

    // Forget while waiting stops the wait.
    TriggerPage midiPage(triggerMidi, {a, b});
    midiPage.toggleLearning();
    midiPage.forget();
    EXPECT_TRUE(observers.observers.empty());
    EXPECT_EQ(midiPage.getText(), "(no MIDI trigger)");
    midiPage.save();
    EXPECT_TRUE(stored(a, triggerMidi).empty());

    // The keyboard page keeps a key learned before the forget.
    TriggerPage keys(triggerKeyboard, {a, b});
    keys.toggleLearning();
    keys.takeKey({'A', 0, 'a'});
    keys.forget();
    EXPECT_EQ(keys.getText(), "A");
    keys.save();
    EXPECT_EQ(stored(a, triggerKeyboard), Texts{"65:0"});
    EXPECT_EQ(stored(b, triggerKeyboard), Texts{"65:0"});

    // With nothing learned it removes the keys.
    TriggerPage none(triggerKeyboard, {a, b});
    none.forget();
    EXPECT_EQ(none.getText(), "");
    none.save();
    EXPECT_TRUE(stored(a, triggerKeyboard).empty());
    EXPECT_TRUE(stored(b, triggerKeyboard).empty());
}

TEST_F(TriggerPageTest, MidiPageTakesOnlyNoteOnsAndControllers)
{
    auto* cue = addCue();
    TriggerPage page(triggerMidi, {cue});
    page.toggleLearning();
    EXPECT_EQ(page.getText(), "WAITING FOR MIDI DATA...");

    struct Ignored
    {
        const char* what;
        int status, data1, data2;
    };
    // In MIDI a note-on with velocity 0 means note-off, so it is ignored like the real one. The
    // same page stays waiting through the whole list.
    for (const auto& c : {Ignored{"note-off", 0x80, 60, 64}, Ignored{"note-on of velocity 0", 0x90, 60, 0},
                          Ignored{"pitch bend", 0xe0, 0, 64}, Ignored{"program change", 0xc0, 5, 0},
                          Ignored{"poly pressure", 0xa0, 60, 10}})
    {
        SCOPED_TRACE(c.what);
        auto event = midi(c.status, c.data1, c.data2);
        EXPECT_TRUE(observers.offer(event));
        EXPECT_TRUE(page.isLearning());
        EXPECT_EQ(page.getText(), "WAITING FOR MIDI DATA...");
    }
    TalvoEventWing wing(juce::String("8:1:1:0"));
    EXPECT_TRUE(observers.offer(wing));

    auto controller = midi(0xb2, 20, 64); // channel 3
    EXPECT_FALSE(observers.offer(controller));
    EXPECT_EQ(page.getText(), "Ch 3 CC 20");
    page.save();
    // The status byte is stored whole: 0xb2 is 178, a controller message with channel index 2,
    // shown as channel 3.
    EXPECT_EQ(stored(cue, triggerMidi), Texts{"178:20:64"});

    TriggerPage notes(triggerMidi, {cue});
    notes.toggleLearning();
    auto note = midi(0x9f, 60, 100); // channel 16
    EXPECT_FALSE(observers.offer(note));
    // A note just learned is spelled out, while the same kind of trigger loaded from the show
    // reads in the short form "N1.60".
    EXPECT_EQ(notes.getText(), "Ch 16 Note 60");
}

TEST_F(TriggerPageTest, MidiRangeOnRequest)
{
    struct Case
    {
        const char* what;
        bool rangesAllowed;
        int cells;
        int answer; // 0 "Yes", 1 "No"
        TalvoEventMidi learned;
        size_t questions;
        Texts params; // of the cells in order
    };
    // A range counts up the first data byte by one per item and keeps status and second byte: 20,
    // 21, 22. The question comes up only if ranges are allowed and there is more than one item.
    const Case cases[] = {
        {"controllers, yes", true, 3, 0, midi(0xb0, 20, 0), 1, {"176:20:0", "176:21:0", "176:22:0"}},
        {"controllers, no", true, 3, 1, midi(0xb0, 20, 0), 1, {"176:20:0", "176:20:0", "176:20:0"}},
        {"notes, yes", true, 2, 0, midi(0x91, 60, 90), 1, {"145:60:90", "145:61:90"}},
        {"ranges not allowed", false, 3, 0, midi(0xb0, 20, 0), 0, {"176:20:0", "176:20:0", "176:20:0"}},
        {"one item", true, 1, 0, midi(0xb0, 20, 0), 0, {"176:20:0"}},
    };
    // Copied because offer() needs an event it may modify, and the table is const.
    for (auto c : cases)
    {
        SCOPED_TRACE(c.what);
        prompts.clear();
        if (c.questions > 0)
            prompts.queueAnswer(c.answer);
        std::vector<DbModel*> items;
        for (int i = 0; i < c.cells; ++i)
            items.push_back(addCell());
        TriggerPage page(triggerMidi, items, c.rangesAllowed);
        page.toggleLearning();
        EXPECT_FALSE(observers.offer(c.learned));
        page.save();
        // Counted after save, so the check holds whether the question is asked on learning or on
        // saving.
        ASSERT_EQ(prompts.count(), c.questions);
        for (int i = 0; i < c.cells; ++i)
            EXPECT_EQ(stored(items[(size_t)i], triggerMidi), Texts{c.params[(size_t)i]}) << i;
    }

    prompts.clear();
    prompts.queueAnswer(1);
    auto* a = addCell();
    auto* b = addSnapshot();
    auto* d = addCell();
    // Cells and a snapshot share one range: three items from CC 20 end at 20 + 3 - 1 = 22.
    TriggerPage page(triggerMidi, {a, b, d}, true);
    page.toggleLearning();
    auto controller = midi(0xb0, 20, 0);
    observers.offer(controller);
    page.save();
    ASSERT_EQ(prompts.count(), 1u);
    const auto question = prompts.requests()[0];
    EXPECT_EQ(question.title, "Allocate range of controllers?");
    EXPECT_EQ(question.text, "Do you want to assign CCs 20-22?\nClick 'No' to use CC 20 for all items");
    EXPECT_EQ(question.buttons, juce::StringArray({"Yes", "No"}));
    EXPECT_EQ(question.icon, PromptRequest::Icon::none);
}

TEST_F(TriggerPageTest, PageDestroyedWhileWaitingLeavesTheObserverList)
{
    auto* cue = addCue();
    {
        // The inner scope destroys the page in mid-wait. The list holds plain pointers, so an
        // entry left behind would be called by the offer below.
        TriggerPage page(triggerKeyboard, {cue});
        page.toggleLearning();
        ASSERT_EQ(observers.observers.size(), 1u);
    }
    EXPECT_TRUE(observers.observers.empty());
    TalvoEventKbd key(ctrlP, true);
    EXPECT_TRUE(observers.offer(key));
}
