/*
 * Opens the trigger dialog on cues and cells, works it through button callbacks and key presses,
 * and reads back what the items have stored. What is learned or forgotten stays in the pages until
 * OK writes it; Cancel, the close button and Escape drop it. Learning puts an observer in the list
 * shared with the tests: MIDI reaches it through that list, keys through the window's peer. Each
 * test therefore goes from opening to learning, then to closing, then to the stored values.
 */
#include "ui/EventWindow.h"
#include "TriggerDialogTestSupport.h"
#include "ui/ColourScheme.h"

namespace
{
using R = juce::Rectangle<int>;
using Texts = std::vector<juce::String>;

class EventWindowTest : public TriggerShowTest
{
protected:
    // The caller owns the window. Going modal here does not block, so the test keeps control while
    // the dialog is up and can ask later whether it is still modal.
    std::unique_ptr<EventWindow> open(const std::vector<DbModel*>& items, bool ranges = false)
    {
        auto window = std::make_unique<EventWindow>(items, ranges);
        window->setSize(400, 250);
        window->centreWithSize(400, 250);
        window->setVisible(true);
        window->enterModalState(false);
        pumpMessages(200); // mapped, so that the page can take the keyboard focus
        return window;
    }
    static EventTabs& tabs(EventWindow& w) { return w.getPanel().tabs; }
    // Calling the listener directly makes a click take effect before the next line; a click
    // triggered on the button itself would only be posted as a message.
    static void click(EventWindow& w, juce::Button& button) { w.getPanel().buttonClicked(&button); }
    static void click(TriggerComp* page, juce::Button* button) { page->buttonClicked(button); }
    // A key as the window system delivers it to the window.
    static bool press(EventWindow& w, const juce::KeyPress& key) { return w.getPeer()->handleKeyPress(key); }
};
} // namespace

TEST_F(EventWindowTest, BuildsTheDialogAndShowsTheItemsTriggers)
{
    auto* a = addCue();
    auto* b = addCue();
    // Both items hold the same key, so the page can show it: 80 is the code of P and 2 the control
    // modifier, read as "ctrl + P".
    a->addTrigger(triggerKeyboard, "80:2");
    b->addTrigger(triggerKeyboard, "80:2");
    // Only one of the two items has a wing trigger. One with and one without already counts as
    // differing, hence "(multiple values)" below.
    a->addTrigger(triggerWingEvent, "7:1:0:51");
    auto window = open({a, b});

    EXPECT_EQ(window->getName(), "Trigger Properties");
    EXPECT_EQ(window->getTitleBarHeight(), 20);
    EXPECT_NE(window->getCloseButton(), nullptr);
    EXPECT_EQ(window->getBackgroundColour(), mainColour);

    auto& t = tabs(*window);
    EXPECT_EQ(t.getTabNames(), juce::StringArray({"Keyboard", "MIDI", "Torvex Wing"}));
    EXPECT_EQ(t.getTabbedButtonBar().getOrientation(), juce::TabbedButtonBar::TabsAtTop);
    EXPECT_EQ(t.getTabBarDepth(), 25);

    auto& panel = window->getPanel();
    const int w = panel.getWidth(), h = panel.getHeight();
    ASSERT_GT(h, 100);
    // The tabs leave a 35 pixel strip for the buttons, which are 25 high with 5 above and below.
    // At a width of 400, OK spans 140 to 190 and Cancel 210 to 260, even about the middle.
    EXPECT_EQ(t.getBounds(), R(0, 0, w, h - 35));
    EXPECT_EQ(panel.okButton.getBounds(), R(w / 2 - 60, h - 30, 50, 25));
    EXPECT_EQ(panel.cancelButton.getBounds(), R(w / 2 + 10, h - 30, 50, 25));
    EXPECT_EQ(panel.okButton.getButtonText(), "OK");
    EXPECT_EQ(panel.cancelButton.getButtonText(), "Cancel");

    for (auto* page : {t.keyboardPage, t.midiPage, t.wingPage})
    {
        page->setSize(400, 190);
        EXPECT_EQ(page->learnButton->getBounds(), R(30, 30, 80, 20));
        EXPECT_EQ(page->textField->getBounds(), R(120, 30, 200, 20));
        EXPECT_EQ(page->forgetButton->getBounds(), R(30, 60, 80, 20));
        EXPECT_EQ(page->learnButton->getButtonText(), "Click to learn");
        EXPECT_EQ(page->forgetButton->getButtonText(), "Forget");
        EXPECT_TRUE(page->textField->isReadOnly());
    }
    EXPECT_EQ(t.keyboardPage->textField->getText(), "ctrl + P");
    EXPECT_EQ(t.midiPage->textField->getText(), "(no trigger)");
    EXPECT_EQ(t.wingPage->textField->getText(), "(multiple values)");
}

TEST_F(EventWindowTest, KeyPressedWhileLearningIsStoredOnOk)
{
    auto* cue = addCue();
    auto* cell = addCell();
    // The cue starts with another key and the cell with none, so OK has to replace in one and add
    // in the other.
    cue->addTrigger(triggerKeyboard, "65:0");
    cue->addTrigger(triggerWingEvent, "8:1:1:0");
    auto window = open({cue, cell});
    auto* page = tabs(*window).keyboardPage;

    click(page, page->learnButton);
    EXPECT_EQ(page->textField->getText(), "WAITING FOR KEYPRESS...");
    ASSERT_EQ(observers.observers.size(), 1u);
    // Without the focus inside the page, the key pressed next would not reach it.
    ASSERT_TRUE(page->hasKeyboardFocus(true));

    EXPECT_TRUE(press(*window, juce::KeyPress('P', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ(page->textField->getText(), "ctrl + P");
    // Learning takes one key and then stops listening by itself.
    EXPECT_TRUE(observers.observers.empty());
    EXPECT_TRUE(window->isCurrentlyModal());

    click(*window, window->getPanel().okButton);
    EXPECT_FALSE(window->isCurrentlyModal());
    EXPECT_EQ(stored(cue, triggerKeyboard), Texts{"80:2"});
    EXPECT_EQ(stored(cell, triggerKeyboard), Texts{"80:2"});
    EXPECT_EQ(stored(cue, triggerWingEvent), Texts{"8:1:1:0"}); // the wing page was not used
}

TEST_F(EventWindowTest, EscapeClosesWhenNoPageWaitsForAKey)
{
    auto* cue = addCue();
    auto window = open({cue});
    auto* page = tabs(*window).keyboardPage;
    click(page, page->learnButton);
    // A waiting page takes Escape as the key to learn, so the first press must not close the
    // window; the second finds nobody waiting and does.
    ASSERT_TRUE(press(*window, juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_EQ(page->textField->getText(), "escape");
    EXPECT_TRUE(window->isCurrentlyModal());

    EXPECT_TRUE(press(*window, juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(window->isCurrentlyModal());
    EXPECT_TRUE(stored(cue, triggerKeyboard).empty()); // closing saves nothing
}

TEST_F(EventWindowTest, CancelAndCloseSaveNothingAndLeaveNoObserver)
{
    auto* cue = addCue();
    cue->addTrigger(triggerMidi, "176:7:0");

    for (bool viaCloseButton : {false, true})
    {
        SCOPED_TRACE(viaCloseButton ? "close button" : "Cancel");
        auto window = open({cue});
        auto* midiPage = tabs(*window).midiPage;
        auto* keyboardPage = tabs(*window).keyboardPage;
        click(midiPage, midiPage->learnButton);
        TalvoEventMidi note(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100));
        // The offer gives false when an observer took the event, and true, as further down, when
        // nobody was listening.
        EXPECT_FALSE(observers.offer(note));
        EXPECT_EQ(midiPage->textField->getText(), "Ch 1 Note 60");
        click(keyboardPage, keyboardPage->learnButton); // still waiting when the dialog ends
        ASSERT_EQ(observers.observers.size(), 1u);

        if (viaCloseButton)
            window->closeButtonPressed();
        else
            click(*window, window->getPanel().cancelButton);
        EXPECT_FALSE(window->isCurrentlyModal());
        // The window is destroyed before the checks, so they also cover what its pages leave
        // behind while one was still waiting.
        window.reset();

        EXPECT_TRUE(observers.observers.empty());
        TalvoEventKbd key({'A', 0, 'a'}, true);
        EXPECT_TRUE(observers.offer(key));
        EXPECT_EQ(stored(cue, triggerMidi), Texts{"176:7:0"});
        EXPECT_TRUE(stored(cue, triggerKeyboard).empty());
    }
}

TEST_F(EventWindowTest, OkWritesEveryChangedPageInOneGo)
{
    // Two items with ranges allowed: the answer queued below must be there before the dialog asks
    // whether to spread the learned value.
    auto* a = addCell();
    auto* b = addCell();
    a->addTrigger(triggerWingEvent, "8:1:1:0");
    b->addTrigger(triggerWingEvent, "8:1:1:1");
    prompts.queueAnswer(0); // "Yes": a range
    auto window = open({a, b}, true);
    auto& t = tabs(*window);

    click(t.midiPage, t.midiPage->learnButton);
    TalvoEventMidi controller(juce::MidiMessage::controllerEvent(2, 20, 5));
    EXPECT_FALSE(observers.offer(controller));
    EXPECT_EQ(t.midiPage->textField->getText(), "Ch 2 CC 20");
    click(t.wingPage, t.wingPage->forgetButton);
    EXPECT_EQ(t.wingPage->textField->getText(), "(no WING trigger)");

    click(*window, window->getPanel().okButton);
    EXPECT_EQ(prompts.count(), 1u);
    // 177 is a controller message on channel 2 (176 for channel 1, plus 1). The range counts the
    // controller up by item, 20 then 21, and both keep the learned value 5.
    EXPECT_EQ(stored(a, triggerMidi), Texts{"177:20:5"});
    EXPECT_EQ(stored(b, triggerMidi), Texts{"177:21:5"});
    EXPECT_TRUE(stored(a, triggerWingEvent).empty());
    EXPECT_TRUE(stored(b, triggerWingEvent).empty());
}

TEST_F(EventWindowTest, RecoloursWithTheScheme)
{
    auto window = open({addCue()});
    auto& t = tabs(*window);
    // The scheme colours are globals, so they are put back at the end for the tests that follow.
    const auto oldLighter = lighterColour, oldDarker = darkerColour;
    lighterColour = juce::Colours::orange;
    darkerColour = juce::Colours::navy;
    window->sendLookAndFeelChange();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(t.getTabBackgroundColour(i), juce::Colours::orange) << i;
    // The page keeps a colour of its own, taken from the darker shade, while the tabs take the
    // lighter one; both must be read again on the change.
    EXPECT_EQ(t.wingPage->colour, juce::Colours::navy);
    lighterColour = oldLighter;
    darkerColour = oldDarker;
}
