/*
 * Drives the page that ties controller events to actions, through the dialogs it opens, and checks
 * both the prompts shown and the rows stored in EventMappings. A test opens the page on the shared
 * host, then presses its buttons while a list of scripted steps acts on whichever modal window is
 * up: first the learn window, then the action box. Events reach the learn window as key presses or
 * through the host's event handler. Results are read back from the database rather than from the
 * page. Steps have to be handed over before the button is pressed, because the dialogs run inside
 * that call.
 */
#include "PreferencesTestSupport.h"

#include "base/KeyPressText.h"
#include "database/EventMappingModel.h"
#include "preferences/ControllerComponent.h"
#include "preferences/LearnWindow.h"

#include <gtest/gtest.h>

namespace
{
class RemoteControlPageTest : public PreferencesTest
{
protected:
    void SetUp() override
    {
        PreferencesTest::SetUp();
        // The tests compare the whole table, so rows already present after the base SetUp would
        // break them.
        db->execDML("DELETE FROM EventMappings");
    }
    void TearDown() override
    {
        // The page was built on *host, so it goes before the base class tears down.
        page.reset();
        PreferencesTest::TearDown();
    }
    // The new page is constructed before the assignment destroys an old one. A test that opens
    // twice resets page first if the two must not overlap.
    ControllerComponent& open()
    {
        page = std::make_unique<ControllerComponent>(*host);
        page->setSize(560, 400);
        return *page;
    }
    void click(int row)
    {
        // Calls the table callback directly with a made-up mouse event. The row counts in the
        // page's display order, which can differ from the order of mappings().
        page->cellClicked(row, 1,
                          juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0,
                                           0, 0, 0, page.get(), page.get(), {}, {}, {}, 1, false));
    }
    // Learns through the page's button while the script acts on the dialogs.
    void learn(std::vector<ModalScript::Step> steps)
    {
        // The script must exist before the click: by the time buttonClicked returns, its steps are
        // expected to have run.
        ModalScript script(std::move(steps));
        page->buttonClicked(page->addBtnCC);
        EXPECT_TRUE(script.finished());
    }
    // Gives one line per stored row, "Source Event Action ActionParam", in ID order. An empty
    // parameter leaves a trailing space, as in "1 escape 18 ". In these tests source 1 is a key, 2
    // is MIDI and 6 is a wing.
    juce::StringArray mappings()
    {
        const auto rows = db->readRows<juce::String>(
            "SELECT Source, Event, Action, ActionParam FROM EventMappings ORDER BY EventMappingID", {},
            [](const CppSQLite3Query& q)
            {
                return juce::String(q.getIntField(0)) + " " + q.getTextField(1) + " " +
                       juce::String(q.getIntField(2)) + " " + q.getTextField(3);
            });
        juce::StringArray texts;
        for (const auto& r : rows)
            texts.add(r);
        return texts;
    }
    static ModalScript::Step onLearnWindow(std::function<void(LearnWindow&)> act)
    {
        // The step runs after this function has returned, so act is captured by copy. It returns
        // false for a window of another kind, without calling act.
        return [act](juce::Component* modal)
        {
            auto* learnWindow = dynamic_cast<LearnWindow*>(modal);
            if (learnWindow == nullptr)
                return false;
            act(*learnWindow);
            return true;
        };
    }

    std::unique_ptr<ControllerComponent> page;
    // Titles of the action boxes, gathered over several learn() calls in one test; only steps
    // given &titles add to it.
    juce::StringArray titles;
};
} // namespace

TEST_F(RemoteControlPageTest, LearningAKeyFromTheEventHandlerWhileOscGoesToTheShowControl)
{
    ThingModel things;
    // Both settings are stored before initialise(). OscIn is 0, which is no port to connect to, so
    // the real one is asked of the handler.
    things.setIntThing("OscOn", 1);
    things.setIntThing("OscIn", 0);
    host->handler.initialise();
    const int oscPort = host->handler.getOscInputPort();
    ASSERT_GT(oscPort, 0);
    open();
    EXPECT_EQ(page->getNumRows(), 0);

    juce::OSCSender controller;
    ASSERT_TRUE(controller.connect("127.0.0.1", oscPort));
    learn({onLearnWindow(
               [&](LearnWindow& w)
               {
                   EXPECT_EQ(w.getName(), "Waiting for controller message");
                   // OSC drives the show control; it is not a mapping's trigger.
                   controller.send(juce::OSCMessage("/sc/gm", 0.5f));
               }),
           [&](juce::Component* modal)
           {
               // OSC arrives over a socket at some later moment. The key is held back until the
               // fader has received the value, which proves that the message came in while
               // learning and did not end it.
               if (host->targets.showControl.grandMasterFader.empty())
                   return false;
               EXPECT_NE(dynamic_cast<LearnWindow*>(modal), nullptr); // still waiting
               host->handler.queueKeyEvent(TalvoEventKbd({'P', TalvoKeys::ctrlModifier, 'p'}, true));
               return true;
           },
           chooseAction("Keyboard ctrl + P", 5, "x", &titles)});
    EXPECT_EQ(titles, juce::StringArray({"Keyboard ctrl + P"}));
    EXPECT_EQ(mappings(), juce::StringArray({"1 ctrl + P 5 x"}));
    ASSERT_EQ(page->getNumRows(), 1);
    EXPECT_EQ(page->getRows().rowAt(0)->actionName, "Show/hide programmer window");
    // The mapping is live: the event handler runs it.
    ASSERT_EQ(host->handler.getActionMap().size(), 1u);
    host->handler.queueKeyEvent(TalvoEventKbd({'P', TalvoKeys::ctrlModifier, 'p'}, true));
    // The queued key is handled later, hence the pumping. The list must be exactly one 5, so the
    // press that was learned may not have run the action too.
    EXPECT_TRUE(pumpUntil([&] { return host->targets.toggled == std::vector<int>{5}; }));
}

TEST_F(RemoteControlPageTest, EscapeIsLearnedAndOnlyCancelCancels)
{
    open();
    learn({onLearnWindow(
               [](LearnWindow& w)
               {
                   // A failed ASSERT leaves only this lambda; onLearnWindow still reports the step
                   // as done.
                   ASSERT_NE(w.getPeer(), nullptr);
                   // Sent through the window's peer, the way a real key press comes in, so that
                   // any handling of escape as "close" would show.
                   w.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
               }),
           chooseAction("Keyboard escape", 18, "", &titles)});
    EXPECT_EQ(titles, juce::StringArray({"Keyboard escape"}));
    EXPECT_EQ(mappings(), juce::StringArray({"1 escape 18 "}));

    // Cancel, and a cancelled action dialog, store nothing.
    learn({onLearnWindow([](LearnWindow& w) { w.exitModalState(LearnWindow::cancelled); })});
    learn({onLearnWindow(
               [&](LearnWindow&) {
                   // Here a key is learned, so this run gets past the learn window to the action
                   // box.
                   host->handler.queueKeyEvent(TalvoEventKbd({'Q', 0, 'q'}, true));
               }),
           chooseAction("no such title", 1, "")});
    // The one row left is the escape mapping stored above.
    EXPECT_EQ(mappings().size(), 1);
}

// The operator learns a key and types the action's parameter at once: the keys that
// come before the action box is up reach the learn window, whose modal loop is still
// winding down, and land in the box's field, not in the learned key.
TEST_F(RemoteControlPageTest, WhatIsTypedRightAfterTheLearnedKeyIsTheParameter)
{
    open();
    juce::String shown;
    learn({onLearnWindow(
               [](LearnWindow& w)
               {
                   ASSERT_NE(w.getPeer(), nullptr);
                   auto* peer = w.getPeer();
                   // All the presses are sent without returning to the message loop, so the action
                   // box cannot open between them.
                   peer->handleKeyPress(juce::KeyPress('\\', juce::ModifierKeys::ctrlModifier, 0));
                   for (const auto c : juce::String("y10"))
                       peer->handleKeyPress(juce::KeyPress((int)c, {}, c));
               }),
           [&](juce::Component* modal)
           {
               auto* dialog = dynamic_cast<juce::AlertWindow*>(modal);
               // The "Action" combo box tells the action box from other windows; until it is up,
               // the step reports false.
               if (dialog == nullptr || dialog->getComboBoxComponent("Action") == nullptr)
                   return false;
               // Read before the dialog is closed, while its field still exists.
               shown = dialog->getTextEditorContents("Action Parameter");
               dialog->getComboBoxComponent("Action")->setSelectedItemIndex(5);
               dialog->exitModalState(1);
               return true;
           }});
    EXPECT_EQ(shown, "y10");
    EXPECT_EQ(mappings(), juce::StringArray({"1 ctrl + \\ 5 y10"}));
}

TEST_F(RemoteControlPageTest, MidiAndWingEventsAreLearnedInTheirTextForms)
{
    open();
    learn({onLearnWindow(
               [&](LearnWindow&) {
                   // Note on for channel 1 has the status byte 0x90, so the three bytes 144, 60
                   // and 100 are stored as "144:60:100". The clock below is the single byte 0xF8,
                   // stored as "248:0:0".
                   host->handler.handleIncomingMidiMessage(
                       juce::MidiMessage::noteOn(1, 60, (juce::uint8)100));
               }),
           chooseAction("MIDI Note 1/60", 10, "3", &titles)});
    // A timing clock is one byte long: the bytes it lacks are stored as 0.
    learn({onLearnWindow([&](LearnWindow&)
                         { host->handler.handleIncomingMidiMessage(juce::MidiMessage::midiClock()); }),
           chooseAction("MIDI (unknown MIDI event)", 1, "", &titles)});
    // The expected title and row are built from this event's own getReadable() and serialise(), so
    // the test checks where those texts are used, not how they look.
    WingEvent key;
    key.wingType = 9;
    key.kind = 1;
    key.page = 2;
    key.keys.push_back({2, 3, true});
    learn({onLearnWindow([&](LearnWindow&) { host->handler.queueWingEvent(key); }),
           chooseAction(key.getReadable(), 11, "0", &titles)});
    EXPECT_EQ(titles, juce::StringArray("MIDI Note 1/60", "MIDI (unknown MIDI event)", key.getReadable()));
    EXPECT_EQ(mappings(),
              juce::StringArray("2 144:60:100 10 3", "2 248:0:0 1 ", "6 " + key.serialise() + " 11 0"));
    // The table leaves out the "MIDI " that begins the dialog's title.
    EXPECT_EQ(page->getRows().rowAt(0)->eventDisplayText, "Note 1/60");
}

TEST_F(RemoteControlPageTest, EditAndDeleteTheSelectedLineOnly)
{
    // Stored first but displayed second: mappings() lists this row first, while the page sorts the
    // key above it.
    EventMappingModel().addEventMapping(2, "176:7:0", 13, "");
    EventMappingModel().addEventMapping(1, "F5", 3, "");
    open();
    page->buttonClicked(page->editBtnCC);
    page->buttonClicked(page->deleteBtnCC);
    // An ASSERT, because the next lines index into the list.
    ASSERT_EQ(prompts.count(), 2u);
    EXPECT_EQ(prompts.requests()[0].title, "Controller Events");
    EXPECT_EQ(prompts.requests()[0].text, "Select an event to edit first");
    EXPECT_EQ(prompts.requests()[1].text, "Select an event to delete first");

    click(1); // the MIDI row, after the key by source
    {
        ModalScript script({chooseAction("CC1/7", 14, "0.5", &titles)});
        page->buttonClicked(page->editBtnCC);
    }
    EXPECT_EQ(titles, juce::StringArray({"CC1/7"}));
    // Editing replaces the action and parameter (13 and nothing become 14 and 0.5) but keeps the
    // source, event and place in ID order.
    EXPECT_EQ(mappings(), juce::StringArray({"2 176:7:0 14 0.5", "1 F5 3 "}));

    // The answer is queued ahead, as the question is asked during the click.
    prompts.queueAnswer(0); // "Yes"
    page->buttonClicked(page->deleteBtnCC);
    EXPECT_EQ(prompts.requests().back().title, "Delete event");
    EXPECT_EQ(mappings(), juce::StringArray({"1 F5 3 "}));
    // The remembered line 1 is now beyond the table: it is no selection.
    EXPECT_EQ(page->getSelectedRow(), 1);
    // Earlier prompts stay in the list, so the two new ones are found at before and before + 1.
    const auto before = prompts.count();
    page->buttonClicked(page->editBtnCC);
    page->buttonClicked(page->deleteBtnCC);
    ASSERT_EQ(prompts.count(), before + 2);
    EXPECT_EQ(prompts.requests()[before].text, "Select an event to edit first");
    EXPECT_EQ(prompts.requests()[before + 1].text, "Select an event to delete first");
    EXPECT_EQ(mappings(), juce::StringArray({"1 F5 3 "}));
}

// A parameter the action could never run with is refused at OK with a console line;
// the dialog comes back with what was typed, and the stored event keeps its action
// until a parameter that can run is given (or the dialog is cancelled).
TEST_F(RemoteControlPageTest, AParameterTheActionCannotRunWithIsRefusedWhereItIsTyped)
{
    struct Case
    {
        const char* what;
        // Both the combo box index to choose and the action number expected in the row.
        int action;
        const char* refused;
        const char* mended; // null: Cancel on the dialog that comes back
        // The whole table afterwards. Where the dialog is cancelled this is the starting row with
        // action 13; otherwise it holds the new action and the mended parameter, such as "2
        // 176:7:0 10 2".
        const char* stored;
    };
    const Case cases[] = {
        {"a submaster action with text", 10, "abc", "2", "2 176:7:0 10 2"},
        {"a submaster action with nothing", 11, "", "0", "2 176:7:0 11 0"},
        {"a submaster action with a negative number", 12, "-1", nullptr, "2 176:7:0 13 "},
        {"direct control with a range", 19, "1-3", "1, 2, 3", "2 176:7:0 19 1, 2, 3"},
        {"cancel direct control with a word", 20, "all", nullptr, "2 176:7:0 13 "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from the same single row, whatever the case before it stored.
        db->execDML("DELETE FROM EventMappings");
        EventMappingModel().addEventMapping(2, "176:7:0", 13, "");
        open();
        click(0);
        juce::String shownAgain;
        std::vector<ModalScript::Step> steps{chooseAction("CC1/7", c.action, c.refused)};
        // This step meets the dialog that returns after the refusal. It captures locals by
        // reference, which is sound because the script runs within this pass of the loop.
        steps.push_back(
            [&](juce::Component* modal)
            {
                auto* dialog = dynamic_cast<juce::AlertWindow*>(modal);
                if (dialog == nullptr || dialog->getComboBoxComponent("Action") == nullptr)
                    return false;
                shownAgain = dialog->getTextEditorContents("Action Parameter");
                // The chosen action must survive the refusal as well as the typed text.
                EXPECT_EQ(dialog->getComboBoxComponent("Action")->getSelectedItemIndex(), c.action);
                if (c.mended == nullptr)
                    dialog->exitModalState(0);
                else
                {
                    dialog->getTextEditor("Action Parameter")->setText(c.mended);
                    dialog->exitModalState(1);
                }
                return true;
            });
        // Discards older console text, so that the check below sees only what this edit printed.
        takePendingConsoleText();
        {
            ModalScript script(std::move(steps));
            page->buttonClicked(page->editBtnCC);
            EXPECT_TRUE(script.finished());
        }
        EXPECT_EQ(shownAgain, c.refused);
        const auto console = takePendingConsoleText();
        EXPECT_TRUE(console.contains("Action parameter must contain") && console.contains("not stored"))
            << console;
        EXPECT_EQ(mappings(), juce::StringArray({c.stored}));
        // Closed here so that the next pass changes the table and opens its page with no old page
        // alive.
        page.reset();
    }
}
