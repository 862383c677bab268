#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "base/TriggerText.h"
#include "commandline/CliPanel.h"
#include "database/GroupModel.h"
#include "database/LookModel.h"
#include "database/ShowControlModel.h"
#include "database/TweakModel.h"
#include "remote/TalvoEventHandler.h"
#include "showcontrol/EventButtonPanel.h"
#include "showcontrol/ShowControlPanel.h"
#include "showcontrol/ShowControlWindow.h"
#include "support/LookCell.h"
#include "support/ProgramScenario.h"
#include "support/TestSupport.h"
#include "support/XKeys.h"
#include "ui/SnapWindow.h"
#include "windows/DevicesWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
// A window whose keys go through the program's window key listener, and the level
// the line typed there sets on dimmer 1 (255 x p / 100, truncated), a different one
// for each window so that each line shows on the wire.
struct WindowCase
{
    const char* what;
    MainWindow::Slot slot;
    SnapWindow** window; // where the program keeps it while it is open
    const char* percent;
    int dmx;
};
} // namespace

// The operator works in a window that keeps the keys (the Device Browser, the
// Library), then types Escape, a line and Return at once with real keys, faster than
// the program hands the keys over: Escape's mapping moves the keys to the command
// line only when the event handler gets to it, so the line's keys arrive in the
// window first. The line still lands, as typed: "@" is no "2", the level reaches
// the wire.
TEST(WindowLineKeys, ALineTypedRightAfterEscapeInAWindowReachesTheWire)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    ProgramScenario program;
    program.start(program.makeShow("Show.omb"));
    ASSERT_NE(cliPanelPtr, nullptr);
    const ProgrammerContentsDropped dropContents;
    ASSERT_TRUE(program.dmx.waitForChannel(1, 0));
    // Levels go to the devices the line names through the Device Browser.
    mainWindow->getButton(MainWindow::devicesSlot).setToggleState(true, juce::sendNotificationSync);
    ASSERT_TRUE(program.runUntil([] { return DevicesWindow::current() != nullptr; }));

    const WindowCase cases[] = {
        {"the Device Browser", MainWindow::devicesSlot, &devicesWindow, "60", 153},
        {"the Library", MainWindow::librarySlot, &libraryWindow, "20", 51},
        {"the cuelists", MainWindow::cuelistSlot, &cuelistWindow, "40", 102},
        {"the DMX output", MainWindow::monitorSlot, &monitorWindow, "80", 204},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto& button = mainWindow->getButton(c.slot);
        if (!button.getToggleState())
            button.setToggleState(true, juce::sendNotificationSync);
        ASSERT_TRUE(program.runUntil([&] { return *c.window != nullptr && (*c.window)->isShowing(); }));
        juce::Component::SafePointer<SnapWindow> window(*c.window);

        // The hand: a click in the title bar, until the window has the keys (a loaded
        // server maps a window late).
        const auto hasKeys = [&]
        { return window != nullptr && window->getPeer() != nullptr && window->getPeer()->isFocused(); };
        const int titleBar = window->getTitleBarHeight();
        for (int attempt = 0; attempt < 10 && !hasKeys(); ++attempt)
        {
            keys.click(window->getScreenPosition() +
                       juce::Point<int>(juce::jmin(60, window->getWidth() / 3), titleBar / 2));
            program.runUntil(hasKeys, 2000);
        }
        ASSERT_TRUE(hasKeys());
        program.runUntil([] { return false; }, 300);
        ASSERT_FALSE(cliPanelPtr->cmdText.hasKeyboardFocus(false));

        const auto& history = cliPanelPtr->cmdText.getHistory();
        const int entries = history.size();
        const auto typed = juce::String("1 @ ") + c.percent;
        keys.press("Escape");
        keys.type(typed);
        keys.press("Return");
        EXPECT_TRUE(program.runUntil([&] { return history.size() > entries; }, 10000))
            << program.consoleText();
        EXPECT_EQ(history.size() > entries ? history[entries] : juce::String(), typed);
        EXPECT_TRUE(program.dmx.waitForChannel(1, c.dmx)) << program.consoleText();
    }
}

namespace
{
// Clicks the component for real until `done` holds (a loaded server maps a window late).
bool clickUntil(ProgramScenario& program, XInput& keys, juce::Component& component,
                const std::function<bool()>& done)
{
    for (int attempt = 0; attempt < 10 && !done(); ++attempt)
    {
        keys.click(component);
        program.runUntil(done, 2000);
    }
    return done();
}

bool windowHasKeys(juce::Component& window)
{
    return window.getPeer() != nullptr && window.getPeer()->isFocused();
}

// Show control opened; null when it did not show.
ShowControlWindow* openShowControl(ProgramScenario& program)
{
    mainWindow->toggleWindow(9);
    if (!program.runUntil([] { return showControlWindow != nullptr && showControlWindow->isShowing(); }))
        return nullptr;
    return dynamic_cast<ShowControlWindow*>(showControlWindow);
}

// The box a value is typed into, of the grand master.
juce::Label* grandMasterBox(ShowControlWindow& window)
{
    for (auto* child : window.getPanel().getMasters().gmSlider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*>(child))
            return label;
    return nullptr;
}

// Where the operator worked before the command line: what a hand does there, true
// once that window holds the keys.
struct FieldCase
{
    const char* what;
    std::function<bool(ProgramScenario&, XInput&, ShowControlWindow&)> work;
    const char* line; // a key twice in a row
    int dmx;
};
} // namespace

// The operator types a value into a field of show control, or clicks a cell in edit
// mode, then Escape, a line and Return at once, as the prompt asks. The keys reach the
// show-control window, whose key listener hands them to the command line; a key typed
// twice in a row comes at the same instant of the X server's clock as its release
// before, which the framework would take for the key held down: "1 @ 100" reached the
// command line as "1 @ 10". The line lands whole and its level reaches the wire: under
// the grand master typed first, 40 % (102 of 255), 100 % gives 255 x 102 / 255 = 102;
// under a full grand master, 255.
TEST(WindowLineKeys, ALineWithAKeyTypedTwiceReachesTheWireAfterAFieldOrACellOfShowControl)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    const FieldCase cases[] = {
        {"the grand master's box, 40 typed and Return",
         [](ProgramScenario& p, XInput& k, ShowControlWindow& w)
         {
             auto& gm = w.getPanel().getMasters().gmSlider;
             auto* box = grandMasterBox(w);
             if (box == nullptr ||
                 !clickUntil(p, k, *box, [&] { return box->isBeingEdited() && windowHasKeys(w); }))
                 return false;
             k.type("40");
             k.press("Return");
             return p.runUntil([&] { return !box->isBeingEdited(); }, 10000) &&
                    juce::roundToInt(gm.getValue()) == 102;
         },
         "1 @ 100", 102},
        {"a cell clicked in edit mode",
         [](ProgramScenario& p, XInput& k, ShowControlWindow& w)
         {
             auto& edit = w.getPanel().getMasters().editButton;
             if (!clickUntil(p, k, edit, [&] { return edit.getToggleState(); }))
                 return false;
             auto& cell = *w.getPanel().getButtons().getButtons()[0];
             return clickUntil(p, k, cell, [&] { return cell.hasKeyboardFocus(false) && windowHasKeys(w); });
         },
         "1 @ 100", 255},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProgramScenario program;
        program.start(program.makeShow("Show.omb"));
        ASSERT_NE(cliPanelPtr, nullptr);
        const ProgrammerContentsDropped dropContents;
        ASSERT_TRUE(program.dmx.waitForChannel(1, 0));
        addLookCell();
        auto* window = openShowControl(program);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(c.work(program, keys, *window)) << program.consoleText();
        ASSERT_FALSE(cliPanelPtr->cmdText.hasKeyboardFocus(false));

        const auto& history = cliPanelPtr->cmdText.getHistory();
        const int entries = history.size();
        keys.press("Escape");
        keys.type(c.line);
        keys.press("Return");
        EXPECT_TRUE(program.runUntil([&] { return history.size() > entries; }, 10000))
            << program.consoleText();
        EXPECT_EQ(history.size() > entries ? history[entries] : juce::String(), c.line);
        EXPECT_TRUE(program.dmx.waitForChannel(1, c.dmx)) << program.consoleText();
    }
}

namespace
{
// Show control opened, the keys given to its window by a click in a cell of the grid
// that holds nothing; null when it did not take them.
ShowControlWindow* showControlWithKeys(ProgramScenario& program, XInput& keys)
{
    auto* window = openShowControl(program);
    if (window == nullptr)
        return nullptr;
    auto& cells = window->getPanel().getButtons().getButtons();
    if (cells.size() < 6 || !clickUntil(program, keys, *cells[5], [&] { return windowHasKeys(*window); }))
        return nullptr;
    return window;
}

// How often each cell of show control was switched, on or off.
struct CellSwitches : juce::Button::Listener
{
    explicit CellSwitches(ShowControlWindow& window) : cells(window.getPanel().getButtons().getButtons())
    {
        for (auto& cell : cells)
            cell->addListener(this);
    }
    ~CellSwitches() override
    {
        for (auto& cell : cells)
            cell->removeListener(this);
    }
    void buttonClicked(juce::Button* button) override { ++count[button]; }
    int of(size_t cell) { return count[cells[cell].get()]; }

    const std::vector<std::unique_ptr<ShowControlButton>>& cells;
    std::map<juce::Button*, int> count;
};
} // namespace

// A letter bound to a show-control cell is held past the keyboard's repeat delay, let
// go, and a function key bound to another cell is tapped. The held key switches its
// cell once (a cell that is no flash cell changes on a key's press): its repeats and
// its other case run nothing. Each repeat came as a release and a press, and the
// framework took a release for real when its press came in a later read: the cell
// went on and off while held. The tap switches the other cell at once: the letter's
// other case, left held in the key listener, took the first tap's place.
TEST(WindowLineKeys, AHeldLetterFiresItsCellOnceAndTheNextKeyFiresAtOnce)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    ProgramScenario program;
    program.start(program.makeShow("Show.omb"));
    ASSERT_TRUE(program.dmx.waitForChannel(1, 0));
    ShowControlModel(addLookCell(0, 20))
        .addTrigger(triggerKeyboard, TriggerText::keyboardParams({'q', 0, 0}));
    ShowControlModel(addLookCell(1, 30))
        .addTrigger(triggerKeyboard, TriggerText::keyboardParams({juce::KeyPress::F5Key, 0, 0}));
    auto* window = showControlWithKeys(program, keys);
    ASSERT_NE(window, nullptr);
    CellSwitches switches(*window);
    auto& cells = window->getPanel().getButtons().getButtons();

    for (int hold = 1; hold <= 3; ++hold)
    {
        SCOPED_TRACE(hold);
        keys.hold("q", true);
        program.runUntil([] { return false; }, 1500); // the X server repeats after 660 ms
        keys.hold("q", false);
        program.runUntil([] { return false; }, 200);
        EXPECT_EQ(switches.of(0), hold);
        EXPECT_EQ(cells[0]->getToggleState(), hold % 2 == 1);

        keys.press("F5");
        EXPECT_TRUE(program.runUntil([&] { return switches.of(1) == hold; }, 5000));
        program.runUntil([] { return false; }, 100);
        EXPECT_EQ(switches.of(1), hold);
    }
    EXPECT_TRUE(program.dmx.waitForChannel(1, 30)) << program.consoleText(); // cell 1 on, cell 0 on
}

// Cells are bound to keys as the learn page takes a key press: its code and Shift. A
// window key was read as the lowest code on its key ("!" for "1", "+" for "=") and
// without Shift: a cell learned on a digit, on such a symbol or with Shift never fired;
// Shift + 0 fired the cell of "0" where X names another key for ")". Each key tapped
// switches its own cell once, and no other.
TEST(WindowLineKeys, EachKeyFiresTheCellLearnedOnIt)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    ProgramScenario program;
    program.start(program.makeShow("Show.omb"));
    ASSERT_TRUE(program.dmx.waitForChannel(1, 0));
    const int shift = juce::ModifierKeys::shiftModifier;
    const struct
    {
        const char* key; // its X name, tapped with Shift when the trigger has it
        TalvoKeyPress learned;
    } cases[] = {
        {"1", {'1', 0, 0}},     {"equal", {'=', 0, 0}}, {"semicolon", {';', 0, 0}}, {"q", {'Q', shift, 0}},
        {"2", {'@', shift, 0}}, {"q", {'q', 0, 0}},     {"0", {'0', 0, 0}},         {"0", {')', shift, 0}},
    };
    const int count = (int)std::size(cases);
    for (int i = 0; i < count; ++i)
        ShowControlModel(addLookCell(i, 10 + i))
            .addTrigger(triggerKeyboard, TriggerText::keyboardParams(cases[i].learned));
    auto* window = showControlWithKeys(program, keys);
    ASSERT_NE(window, nullptr);
    CellSwitches switches(*window);

    for (int i = 0; i < count; ++i)
    {
        SCOPED_TRACE(juce::String(cases[i].key) + (cases[i].learned.modifierFlags != 0 ? " with Shift" : ""));
        if (cases[i].learned.modifierFlags != 0)
            keys.pressWithShift(cases[i].key);
        else
            keys.press(cases[i].key);
        EXPECT_TRUE(program.runUntil([&] { return switches.of((size_t)i) == 1; }, 5000));
        program.runUntil([] { return false; }, 100);
        for (int j = 0; j < count; ++j)
            EXPECT_EQ(switches.of((size_t)j), j <= i ? 1 : 0) << j;
    }
}

// Escape and a double click on the grand master's box, typed in one burst: the click
// opens the box's editor before Escape's action (the command line) comes, 10 ms later.
// The action was refused with "Answer the open dialog first", with no dialog in sight
// (the framework holds a field's editor modal only so that a click elsewhere ends it);
// taken as asked, it would take the keys from the box. The box keeps the keys the
// double click gave it, nothing is refused, and the value typed there is taken.
TEST(WindowLineKeys, EscapeThenADoubleClickOnAFieldLeavesTheKeysInTheField)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    ProgramScenario program;
    program.start(program.makeShow("Show.omb"));
    ASSERT_TRUE(program.dmx.waitForChannel(1, 0));
    auto* window = openShowControl(program);
    ASSERT_NE(window, nullptr);
    auto& gm = window->getPanel().getMasters().gmSlider;
    auto* box = grandMasterBox(*window);
    ASSERT_NE(box, nullptr);
    auto& emptyCell = *window->getPanel().getButtons().getButtons()[3];
    const auto refused = [&] { return program.consoleText().contains("Answer the open dialog first"); };

    // Escape and a double click on the box in one burst, a few times over.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        SCOPED_TRACE(attempt);
        if (box->isBeingEdited())
            box->hideEditor(true);
        ASSERT_TRUE(clickUntil(program, keys, emptyCell, [&] { return windowHasKeys(*window); }));
        program.runUntil([] { return false; }, 200);
        keys.press("Escape");
        keys.click(*box, 0);
        keys.click(*box, 0);
        // Escape, read before the clicks, waits in the event handler's queue meanwhile.
        EXPECT_TRUE(program.runUntil([&] { return box->isBeingEdited(); }, 10000));
        EXPECT_TRUE(program.runUntil([] { return !talvoEventHandler->isTimerRunning(); }, 10000));
        EXPECT_TRUE(box->isBeingEdited());
        EXPECT_FALSE(refused()) << program.consoleText();
    }
    keys.type("40");
    keys.press("Return");
    EXPECT_TRUE(program.runUntil([&] { return juce::roundToInt(gm.getValue()) == 102; }, 5000))
        << gm.getValue() << program.consoleText();
    EXPECT_FALSE(cliPanelPtr->cmdText.getText().contains("40"));
}

// The operator types a value into the grand master's box and ends it with Return (the
// value taken) or Escape (dropped), then Escape, a line and Return, all in one burst (a
// key macro, a remote desktop). The box acted on either key only through a message
// posted behind the keys already read: the line's keys went into the box still open,
// and never reached the command line. The grand master takes 40 % (255 x 40 / 100 =
// 102), or stays full; the line lands and sets dimmer 1 to 100 % under it.
TEST(WindowLineKeys, AValueAndALineTypedInOneBurstEachLandWhereTheyWereTyped)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    const struct
    {
        const char* endsTheValue;
        int grandMaster;
    } cases[] = {{"Return", 102}, {"Escape", 255}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.endsTheValue);
        ProgramScenario program;
        program.start(program.makeShow("Show.omb"));
        ASSERT_NE(cliPanelPtr, nullptr);
        const ProgrammerContentsDropped dropContents;
        ASSERT_TRUE(program.dmx.waitForChannel(1, 0));
        auto* window = openShowControl(program);
        ASSERT_NE(window, nullptr);
        auto& gm = window->getPanel().getMasters().gmSlider;
        auto* box = grandMasterBox(*window);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(
            clickUntil(program, keys, *box, [&] { return box->isBeingEdited() && windowHasKeys(*window); }));

        const auto& history = cliPanelPtr->cmdText.getHistory();
        const int entries = history.size();
        keys.type("40");
        keys.press(c.endsTheValue);
        keys.press("Escape");
        keys.type("1 @ 100");
        keys.press("Return");
        EXPECT_TRUE(program.runUntil([&] { return history.size() > entries; }, 10000))
            << program.consoleText();
        EXPECT_EQ(history.size() > entries ? history[entries] : juce::String(), "1 @ 100");
        EXPECT_EQ(juce::roundToInt(gm.getValue()), c.grandMaster);
        EXPECT_FALSE(box->isBeingEdited());
        EXPECT_TRUE(program.dmx.waitForChannel(1, c.grandMaster)) << program.consoleText();
    }
}
