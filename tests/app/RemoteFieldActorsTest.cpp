#include "app/AppCommands.h"
#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "commandline/CliPanel.h"
#include "engine/DmxEngine.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "remote/TalvoEventHandler.h"
#include "showcontrol/EventButtonPanel.h"
#include "showcontrol/MasterControls.h"
#include "showcontrol/ShowControlButton.h"
#include "showcontrol/ShowControlPanel.h"
#include "showcontrol/ShowControlSlider.h"
#include "showcontrol/ShowControlWindow.h"
#include "showcontrol/SubmasterStrip.h"
#include "support/ProgramScenario.h"
#include "support/TestSupport.h"
#include "support/XKeys.h"
#include "windows/Mk2ShowWindow.h"

#include <gtest/gtest.h>
#include <juce_osc/juce_osc.h>

#include <functional>

// Named, as the test files of a unity build share their unnamed namespace.
namespace RemoteFieldActors
{
namespace
{
void sendOsc(const juce::String& address, float value)
{
    juce::OSCSender osc;
    ASSERT_TRUE(osc.connect("127.0.0.1", talvoEventHandler->getOscInputPort()));
    EXPECT_TRUE(osc.send(address, value));
}

ShowControlPanel& showControlPanel()
{
    return dynamic_cast<ShowControlWindow*>(showControlWindow)->getPanel();
}

// The first showing component of that kind whose test is met, in any window.
template <typename Kind> Kind* findShowing(const std::function<bool(Kind&)>& test = {})
{
    Kind* found = nullptr;
    std::function<void(juce::Component&)> walk = [&](juce::Component& c)
    {
        if (auto* k = dynamic_cast<Kind*>(&c);
            k != nullptr && found == nullptr && c.isShowing() && (!test || test(*k)))
            found = k;
        for (auto* child : c.getChildren())
            walk(*child);
    };
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        walk(*juce::Desktop::getInstance().getComponent(i));
    return found;
}

// Gives the box the keys as a click does.
bool clickInto(ProgramScenario& program, XInput& keys, juce::TextEditor& box)
{
    box.getTopLevelComponent()->toFront(true);
    for (int attempt = 0; attempt < 10 && !box.hasKeyboardFocus(false); ++attempt)
    {
        keys.click(box);
        program.runUntil([&] { return box.hasKeyboardFocus(false); }, 2000);
    }
    return box.hasKeyboardFocus(false);
}
} // namespace

// Show control open with something playing, so that closing it asks "Really stop show?".
// In the tick that asks, a light value for a target comes behind the question; while the
// question stands, OSC sets the same target anew. Once the question is answered "No",
// the value OSC set stands: the one that waited is older. Before, only a newer event of
// the same control counted, and the grand master the wing's key held (0) blacked out the
// stage after "No", a Fader Wing fader's 200 came back over OSC's 0.3.
TEST(RemoteFieldActors, ALightValueHeldBehindAQuestionYieldsToANewerOscValueForItsTarget)
{
    ProgramScenario program;
    const auto show = program.makeShow("Held.omb");
    ProgramScenario::execOn(show, "INSERT INTO Looks(Name) VALUES('Wash');"
                                  "INSERT INTO ShowControls(LookID, PositionInGrid, IsButton) "
                                  "VALUES((SELECT LookID FROM Looks WHERE Name='Wash'), 0, 0);"
                                  "INSERT INTO EventMappings (Source, Event, Action, ActionParam) VALUES "
                                  "(6, '7:1:0:61', 13, ''), (2, '176:8:0', 13, ''), (2, '176:9:0', 14, '');"
                                  "INSERT INTO Things (Name, Value) VALUES ('OscOn', '1'), ('OscIn', '0');");
    program.start(show);
    const ProgrammerContentsDropped dropped;
    auto& engine = *DmxEngine::instance();
    mainWindow->toggleWindow(9);
    ASSERT_TRUE(
        program.runUntil([] { return showControlWindow != nullptr && showControlWindow->isShowing(); }));
    ASSERT_TRUE(program.typeLine("1 @ 50"));
    ASSERT_TRUE(program.runUntil([] { return ProgrammerWindow::current() != nullptr; }));
    ProgrammerWindow::current()->getPanel().reset(); // its layer plays on
    auto& masters = showControlPanel().getMasters();
    auto& fader = *showControlPanel().getFaders().getFaders()[0];

    const auto wingKey = [](int key)
    {
        WingEvent e;
        e.wingType = 7;
        e.kind = 1;
        e.keys.push_back({0, key, true});
        talvoEventHandler->queueWingEvent(e);
    };
    struct Case
    {
        const char* what;
        std::function<void()> atRest, held, newer;
        std::function<double()> value;
        double rest, expected;
    };
    const Case cases[] = {
        {"a wing key's grand master (0), OSC's /sc/gm 0.5", [] { sendOsc("/sc/gm", 1.0f); },
         [&] { wingKey(61); }, [] { sendOsc("/sc/gm", 0.5f); }, [&] { return masters.gmSlider.getValue(); },
         255.0, 127.5},
        {"a MIDI controller's grand master (0), OSC's /sc/gm 0.5", [] { sendOsc("/sc/gm", 1.0f); },
         [] { talvoEventHandler->handleIncomingMidiMessage(juce::MidiMessage::controllerEvent(1, 8, 0)); },
         [] { sendOsc("/sc/gm", 0.5f); }, [&] { return masters.gmSlider.getValue(); }, 255.0, 127.5},
        {"a Fader Wing fader (200), OSC's /sc/fade/run/1/1 0.3", [] { sendOsc("/sc/fade/run/1/1", 0.0f); },
         []
         {
             WingEvent e;
             e.kind = 2;
             e.sliders.push_back({1, 0, 200});
             talvoEventHandler->queueWingEvent(e);
         },
         [] { sendOsc("/sc/fade/run/1/1", 0.3f); }, [&] { return fader.getValue(); }, 0.0, 0.3f * 255.0f},
        {"a MIDI controller's speed (10 %), OSC's /sc/speed 2", [] { sendOsc("/sc/speed", 1.0f); },
         [] { talvoEventHandler->handleIncomingMidiMessage(juce::MidiMessage::controllerEvent(1, 9, 0)); },
         [] { sendOsc("/sc/speed", 2.0f); }, [&] { return masters.speedSlider.getValue(); }, 10000.0,
         20000.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.atRest();
        ASSERT_TRUE(program.runUntil([&] { return std::abs(c.value() - c.rest) <= 1.0; }));
        program.step(
            [&]
            {
                // One tick: show control's remote control, which asks, then the value.
                wingKey(8);
                c.held();
                return true;
            });
        program.step(
            [&]
            {
                auto* box = dynamic_cast<juce::AlertWindow*>(ProgramScenario::modalComponent());
                if (box == nullptr || box->getName() != "Really stop show?")
                    return false;
                c.newer();
                return true;
            });
        program.step([&] { return std::abs(c.value() - c.expected) <= 1.0; });
        program.pressOnNextBox(juce::KeyPress(juce::KeyPress::escapeKey));
        ASSERT_TRUE(program.runSteps());
        ASSERT_NE(showControlWindow, nullptr);
        // The rest of the tick runs after the answer.
        program.runUntil([] { return false; }, 500);
        EXPECT_NEAR(c.value(), c.expected, 1.0);
    }
}

// Show control in edit mode with a cell selected, its Properties name box half typed
// ("Act" of "Act three"). OSC presses another cell, moves a fader, the grand master or
// the speed, taps, or recalls a snapshot: the cell plays, and the box keeps "Act" and
// the keys; " three" and Return store "Act three" for the selected cell. Before, the
// press selected the other cell as a click in edit mode does: "Act" was stored,
// Properties showed the other cell and " three" landed nowhere.
TEST(RemoteFieldActors, OscLeavesShowControlsPropertiesAsTheyAreTyped)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    ProgramScenario program;
    const auto show = program.makeShow("Props.omb");
    ProgramScenario::execOn(show, "INSERT INTO Looks(Name) VALUES('Wash'), ('Cold');"
                                  "INSERT INTO ShowControls(LookID, PositionInGrid, IsButton, Name) VALUES"
                                  "((SELECT LookID FROM Looks WHERE Name='Wash'), 0, 1, 'Warm'),"
                                  "((SELECT LookID FROM Looks WHERE Name='Cold'), 1, 1, 'Cool'),"
                                  "((SELECT LookID FROM Looks WHERE Name='Cold'), 0, 0, 'Level');"
                                  "INSERT INTO Things (Name, Value) VALUES ('OscOn', '1'), ('OscIn', '0');");
    program.start(show);
    const ProgrammerContentsDropped dropped;
    mainWindow->toggleWindow(9);
    ASSERT_TRUE(
        program.runUntil([] { return showControlWindow != nullptr && showControlWindow->isShowing(); }));
    auto& panel = showControlPanel();
    panel.setEditMode(true);
    auto& cells = panel.getButtons().getButtons();
    cells[0]->selected = true;
    panel.selectionChanged();
    program.runUntil([] { return false; }, 300);
    auto* name = findShowing<juce::TextEditor>([](juce::TextEditor& t) { return t.getName() == "Name"; });
    ASSERT_NE(name, nullptr);
    const auto storedName = [&]
    {
        return ProgramScenario::valueOf(
            show, "SELECT Name FROM ShowControls WHERE PositionInGrid=0 AND IsButton=1");
    };

    struct Case
    {
        const char* address;
        float value;
        std::function<bool()> done;
    };
    const Case cases[] = {
        {"/sc/btn/run/1/1/2", 1.0f, [&] { return cells[1]->getToggleState(); }},
        {"/sc/btn/run/1/1/2", 0.0f, [&] { return !cells[1]->getToggleState(); }},
        {"/sc/fade/run/1/1", 0.5f, [&] { return panel.getFaders().getFaders()[0]->getValue() > 100.0; }},
        {"/sc/gm", 0.5f, [] { return DmxEngine::instance()->getGrandMaster() < 200.0; }},
        {"/sc/speed", 2.0f, [&] { return panel.getMasters().speedSlider.getValue() == 20000.0; }},
        {"/sc/tap", 1.0f, [] { return true; }},
    };
    int round = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.address + juce::String(" ") + juce::String(c.value));
        const auto typed = "Act " + juce::String(++round);
        ASSERT_TRUE(clickInto(program, keys, *name));
        keys.press("a", true); // Ctrl+A
        keys.type("Act");
        ASSERT_TRUE(program.runUntil([&] { return name->getText() == "Act"; }, 5000)) << name->getText();
        sendOsc(c.address, c.value);
        EXPECT_TRUE(program.runUntil(c.done, 5000));
        program.runUntil([] { return false; }, 200);
        EXPECT_TRUE(name->hasKeyboardFocus(false));
        keys.type(" " + juce::String(round));
        keys.press("Return");
        EXPECT_TRUE(program.runUntil([&] { return storedName() == typed; }, 5000)) << storedName();
        EXPECT_TRUE(cells[0]->selected);
        EXPECT_FALSE(cells[1]->selected);
        EXPECT_EQ(name->getText(), typed);
    }
}

// The speed's box typed into ("8" of "80"): OSC's tap starts learning the tempo, and the
// box keeps "8" and the keys; "0" and Return set the tempo to 80 bpm. Before, learning
// built the slider's box anew: it read "Learning: 120.00" at once, the "0" landed
// nowhere and the speed stayed at 100 % (120 bpm).
TEST(RemoteFieldActors, AnOscTapLeavesTheSpeedAsItIsTyped)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    ProgramScenario program;
    const auto show = program.makeShow("Tap.omb");
    ProgramScenario::execOn(show, "INSERT INTO Things (Name, Value) VALUES ('OscOn', '1'), ('OscIn', '0');");
    program.start(show);
    mainWindow->toggleWindow(9);
    ASSERT_TRUE(
        program.runUntil([] { return showControlWindow != nullptr && showControlWindow->isShowing(); }));
    auto& speed = showControlPanel().getMasters().speedSlider;
    ASSERT_EQ(speed.getValue(), 10000.0);
    // Two taps within two seconds set a tempo; the window's opening counts as the first.
    program.runUntil([] { return false; }, 2100);
    auto* box = findShowing<juce::Label>([&](juce::Label& l) { return l.getParentComponent() == &speed; });
    ASSERT_NE(box, nullptr);
    const auto typedInto = [&]() -> juce::TextEditor*
    {
        auto* now =
            findShowing<juce::Label>([&](juce::Label& l) { return l.getParentComponent() == &speed; });
        return now != nullptr && now->isBeingEdited() ? now->getCurrentTextEditor() : nullptr;
    };
    // The window has the keys, as a click gives them; the box opens as a double click opens it.
    showControlWindow->toFront(true);
    const auto hasKeys = []
    { return showControlWindow->getPeer() != nullptr && showControlWindow->getPeer()->isFocused(); };
    for (int attempt = 0; attempt < 3 && !program.runUntil(hasKeys, 2000); ++attempt)
        keys.click(*box);
    for (int attempt = 0; attempt < 3 && typedInto() == nullptr; ++attempt)
    {
        box->showEditor();
        program.runUntil([&] { return typedInto() != nullptr; }, 2000);
    }
    ASSERT_NE(typedInto(), nullptr);
    typedInto()->selectAll();
    keys.type("8");
    ASSERT_TRUE(
        program.runUntil([&] { return typedInto() != nullptr && typedInto()->getText() == "8"; }, 5000));
    sendOsc("/sc/tap", 1.0f);
    EXPECT_TRUE(program.runUntil([&] { return speed.isLearning(); }, 5000));
    program.runUntil([] { return false; }, 200);
    ASSERT_NE(typedInto(), nullptr);
    EXPECT_EQ(typedInto()->getText(), "8");
    keys.type("0");
    EXPECT_TRUE(
        program.runUntil([&] { return typedInto() != nullptr && typedInto()->getText() == "80"; }, 5000));
    keys.press("Return");
    // 80 bpm.
    EXPECT_TRUE(
        program.runUntil([&] { return std::abs(speed.getValue() - 80.0 / 120.0 * 10000.0) <= 1.0; }, 5000))
        << speed.getValue();
}

// The LINK Mk2 window's "Show name" box, as every other box: Escape ends it (dropping
// what was typed) and a line typed then lands on the command line. Before, the keys
// went to the window, where a second Escape was needed.
TEST(RemoteFieldActors, EscapeInTheLinkMk2ShowNameLeavesTheKeysToTheCommandLine)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    ProgramScenario program;
    const auto show = program.makeShow("Mk2.omb");
    program.start(show);
    const ProgrammerContentsDropped dropped;
    commandManager->invokeDirectly(AppCommands::standaloneMode, false);
    ASSERT_TRUE(program.runUntil([] { return findShowing<Mk2Panel>() != nullptr; }));
    auto& mk2 = *findShowing<Mk2Panel>();
    mk2.enableControls(true);
    program.runUntil([] { return false; }, 300);
    ASSERT_TRUE(clickInto(program, keys, mk2.nameBox));
    keys.type("Gig");
    ASSERT_TRUE(program.runUntil([&] { return mk2.nameBox.getText() == "Gig"; }, 5000));
    const auto& history = cliPanelPtr->cmdText.getHistory();
    const int entries = history.size();
    keys.press("Escape");
    keys.type("2 @ 30");
    keys.press("Return");
    EXPECT_TRUE(program.runUntil([&] { return history.size() > entries; }, 5000));
    EXPECT_EQ(history.size() > entries ? history[entries] : juce::String(), "2 @ 30");
    EXPECT_FALSE(mk2.nameBox.getText().contains("Gig"));
}
} // namespace RemoteFieldActors
