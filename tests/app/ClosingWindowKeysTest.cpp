#include "app/AppCommands.h"
#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/TalvoProApp.h"
#include "app/WindowPointers.h"
#include "base/TriggerText.h"
#include "commandline/CliPanel.h"
#include "database/ShowControlModel.h"
#include "showcontrol/EventButtonPanel.h"
#include "showcontrol/ShowControlButton.h"
#include "showcontrol/ShowControlPanel.h"
#include "showcontrol/ShowControlWindow.h"
#include "support/LookCell.h"
#include "support/ProgramScenario.h"
#include "support/TestSupport.h"
#include "support/XKeys.h"
#include "ui/CommandManager.h"
#include "ui/HtmlHelpWindow.h"
#include "windows/BeamWindow.h"
#include "windows/DevicePhysical.h"
#include "windows/DevicesPhysicalPanel.h"
#include "windows/DevicesWindow.h"
#include "windows/DevicesWindowTabs.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
using WindowList = std::vector<juce::Component::SafePointer<juce::TopLevelWindow>>;

// Every window showing now, a dialog shown inside another window included.
WindowList showingWindows()
{
    WindowList found;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = juce::TopLevelWindow::getTopLevelWindow(i); window->isShowing())
            found.emplace_back(window);
    return found;
}

bool listed(const WindowList& windows, const juce::Component* window)
{
    for (const auto& w : windows)
        if (w.getComponent() == window)
            return true;
    return false;
}

std::string kindOf(juce::TopLevelWindow& window)
{
    return typeid(window).name();
}

template <typename F> void forEachButton(juce::Component& root, F&& f)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*>(child))
            f(*button);
        forEachButton(*child, f);
    }
}

// A way the operator opens a window. Where doing it again closes the window (a
// toggle button, a menu item with a tick), `isOn` tells whether it is on. A window
// that must be open before (the one a dialog opens in) is opened by `first`: its
// window is no window of this opener's.
struct Opener
{
    juce::String what;
    std::function<void()> open;
    std::function<bool()> isOn;
    std::function<void()> first = {};
};

// Whatever took a key while the operator typed a line for the command line: the
// keyboard focus given to anything else that was there before, a button pressed.
class KeysWatch : private juce::FocusChangeListener, private juce::Button::Listener
{
public:
    explicit KeysWatch(juce::Component& line) : line(line)
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        {
            auto* window = juce::Desktop::getInstance().getComponent(i);
            windows.emplace_back(window);
            forEachButton(*window,
                          [this](juce::Button& button)
                          {
                              button.addListener(this);
                              buttons.emplace_back(&button);
                          });
        }
        juce::Desktop::getInstance().addFocusChangeListener(this);
    }
    ~KeysWatch() override
    {
        juce::Desktop::getInstance().removeFocusChangeListener(this);
        for (auto& button : buttons)
            if (button != nullptr)
                button->removeListener(this);
    }
    KeysWatch(const KeysWatch&) = delete;
    KeysWatch& operator=(const KeysWatch&) = delete;

    juce::StringArray takers;

private:
    void globalFocusChanged(juce::Component* focused) override
    {
        // A window the line's command opens (the programmer) may take the focus after
        // Return; what was there before may not.
        if (focused == nullptr || focused == &line)
            return;
        for (auto& window : windows)
            if (window != nullptr && window->isParentOf(focused))
                takers.add("focus: " + juce::String(typeid(*focused).name()) + " '" + focused->getName() +
                           "' in '" + window->getName() + "'");
    }
    void buttonClicked(juce::Button* button) override
    {
        takers.add("clicked: '" + button->getButtonText() + "' (" + juce::String(typeid(*button).name()) +
                   ")");
    }

    juce::Component& line;
    std::vector<juce::Component::SafePointer<juce::Component>> windows;
    std::vector<juce::Component::SafePointer<juce::Button>> buttons;
};

// Dimmer 1 set through the line: the percentage and its DMX value (255 x p / 100,
// truncated), a different value for each line so that each shows on the wire.
struct Level
{
    const char* percent;
    int dmx;
};
constexpr Level levels[] = {{"20", 51}, {"40", 102}, {"60", 153}, {"80", 204}};

enum class Way
{
    closeButton,
    escape,
    again
};

// The openers are shared out among this many walks by their place in the list, each
// walk with a program of its own, so that they run side by side.
constexpr int shares = 6;

int shareOf(size_t opener)
{
    return static_cast<int>(opener % shares);
}

// Presses the key on the first box that comes up (a file chooser, a question, a
// refusal) while this lives; none is fine.
class BoxAnswer
{
public:
    BoxAnswer(ProgramScenario& program, juce::StringArray& boxes, int key) : program(program)
    {
        program.step(
            [&boxes, key, over = over]
            {
                if (*over)
                    return true;
                auto* box = ProgramScenario::modalComponent();
                if (box == nullptr)
                    return false;
                boxes.add(box->getName());
                ProgramScenario::pressKey(juce::KeyPress(key));
                return true;
            });
    }
    ~BoxAnswer()
    {
        *over = true;
        program.runSteps();
    }
    BoxAnswer(const BoxAnswer&) = delete;
    BoxAnswer& operator=(const BoxAnswer&) = delete;

private:
    ProgramScenario& program;
    std::shared_ptr<bool> over = std::make_shared<bool>(false);
};

// Runs the program until it has settled: what it had queued has run, and then for a
// while (some periods of its timers) no window came or went, no box came up and the
// keyboard focus stayed where it was. Each look waits for a message posted after
// everything queued before it.
void settle(ProgramScenario& program)
{
    constexpr juce::uint32 quietMs = 150, limitMs = 20000;
    const auto state = []
    {
        std::vector<const void*> seen;
        for (auto& window : showingWindows())
            seen.push_back(window.getComponent());
        seen.push_back(ProgramScenario::modalComponent());
        seen.push_back(juce::Component::getCurrentlyFocusedComponent());
        return seen;
    };
    const auto start = juce::Time::getMillisecondCounter();
    auto last = state();
    auto since = start;
    for (;;)
    {
        const auto delivered = std::make_shared<bool>(false);
        juce::MessageManager::callAsync([delivered] { *delivered = true; });
        program.runUntil([&] { return *delivered; }, static_cast<int>(limitMs));
        const auto now = juce::Time::getMillisecondCounter();
        if (auto seen = state(); seen != last)
        {
            last = std::move(seen);
            since = now;
        }
        else if (now - since >= quietMs || now - start >= limitMs)
        {
            return;
        }
    }
}

} // namespace

// Named, as the test files of a unity build share their unnamed namespace.
namespace ClosingKeys
{
// A show-control cell (dimmer 1 at a low level) in the grid's first cell, learned on "=".
void addCellLearnedOnEquals()
{
    ShowControlModel(addLookCell(0, 5)).addTrigger(triggerKeyboard, TriggerText::keyboardParams({'=', 0, 0}));
}

// How often the first cell of show control was switched, on or off, while this lives.
struct FirstCellSwitches : juce::Button::Listener
{
    explicit FirstCellSwitches(ShowControlWindow& window)
        : cell(window.getPanel().getButtons().getButtons().front().get())
    {
        cell->addListener(this);
    }
    ~FirstCellSwitches() override
    {
        if (cell != nullptr)
            cell->removeListener(this);
    }
    FirstCellSwitches(const FirstCellSwitches&) = delete;
    FirstCellSwitches& operator=(const FirstCellSwitches&) = delete;
    void buttonClicked(juce::Button*) override { ++count; }

    juce::Component::SafePointer<juce::Button> cell;
    int count = 0;
};
} // namespace ClosingKeys

namespace
{
// One of the program's windows has the X server's focus: typed keys reach it.
bool programHasTheXFocus()
{
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
        if (juce::ComponentPeer::getPeer(i)->isFocused())
            return true;
    return false;
}

// The program as the walk drives it: the ways to open its windows, found as the
// operator finds them (the main window's buttons, its menu commands, and the dialogs
// opened inside windows, show control's Properties and the stage plan's beam
// properties), and what opening one of them brings up.
class WindowWalk
{
public:
    WindowWalk(ProgramScenario& program, XInput& keys) : program(program), keys(keys)
    {
        forEachButton(*mainWindow->getContentComponent(),
                      [&](juce::Button& b)
                      {
                          const juce::Component::SafePointer<juce::Button> button(&b);
                          openers.push_back({"the main window's button '" + b.getButtonText() + "'",
                                             [button]
                                             {
                                                 if (button != nullptr)
                                                     ProgramScenario::click(*button);
                                             },
                                             [button]
                                             { return button != nullptr && button->getToggleState(); }});
                      });
        auto* menus = AppShell::menuModel();
        const auto menuNames = menus->getMenuBarNames();
        for (int m = 0; m < menuNames.size(); ++m)
        {
            const auto menu = menus->getMenuForIndex(m, menuNames[m]);
            for (juce::PopupMenu::MenuItemIterator items(menu, true); items.next();)
            {
                const auto& item = items.getItem();
                // Commands that end the program or the show are no window of their own.
                if (item.commandManager == nullptr || item.itemID == AppCommands::exitProgram ||
                    item.itemID == AppCommands::closeShow)
                    continue;
                const int id = item.itemID;
                openers.push_back({"the menu command '" + item.text + "'",
                                   [id] { commandManager->invokeDirectly(id, false); },
                                   {}});
            }
        }
        openers.push_back({"show control's edit button (Properties)",
                           []
                           {
                               if (showControlWindow == nullptr)
                                   ProgramScenario::click(mainWindow->getButton(MainWindow::showControlSlot));
                               if (auto* window = dynamic_cast<ShowControlWindow*>(showControlWindow))
                                   ProgramScenario::click(window->getPanel().getMasters().editButton);
                           },
                           []
                           {
                               auto* window = dynamic_cast<ShowControlWindow*>(showControlWindow);
                               return window != nullptr &&
                                      window->getPanel().getMasters().editButton.getToggleState();
                           },
                           []
                           {
                               if (showControlWindow == nullptr)
                                   ProgramScenario::click(mainWindow->getButton(MainWindow::showControlSlot));
                           }});
        openers.push_back(
            {"the stage plan's menu item 'Configure beams'",
             []
             {
                 if (auto* devices = DevicesWindow::current())
                     devices->getTabs().getPhysicalPanel().editMenuItemChosen(300);
             },
             []
             {
                 auto* devices = DevicesWindow::current();
                 return devices != nullptr &&
                        devices->getTabs().getPhysicalPanel().getPlan().getBeamWindow().isVisible();
             }});

        // The help page in a plain view: its web view's own process is no window of
        // ours.
        HtmlHelpWindow::setWebViewFactory([](const juce::String&, juce::String&)
                                          { return std::make_unique<juce::Component>("help page"); });
    }
    ~WindowWalk() { HtmlHelpWindow::setWebViewFactory(nullptr); }
    WindowWalk(const WindowWalk&) = delete;
    WindowWalk& operator=(const WindowWalk&) = delete;

    // Levels go to the Device Browser's selection: it is open before each opener but
    // its own, as when the show opened.
    bool openTheDeviceBrowser()
    {
        if (DevicesWindow::current() != nullptr)
            return true;
        ProgramScenario::click(mainWindow->getButton(MainWindow::devicesSlot));
        return program.runUntil([] { return DevicesWindow::current() != nullptr; },
                                ProgramScenario::stepTimeoutMs);
    }

    // Opens a window through `opener`; the first window of `kind` (any, when empty)
    // that was not showing before, or null. Each window new since then is added to
    // `opened`.
    juce::TopLevelWindow* openThrough(const Opener& opener, const std::string& kind, WindowList* opened)
    {
        dropProgrammerContents();
        if (opener.first)
        {
            const BoxAnswer escape(program, boxes, juce::KeyPress::escapeKey);
            opener.first();
            settle(program);
        }
        if (opener.isOn && opener.isOn())
        {
            const BoxAnswer escape(program, boxes, juce::KeyPress::escapeKey);
            opener.open(); // off first: its window went another way
            settle(program);
        }
        const auto before = showingWindows();
        {
            const BoxAnswer escape(program, boxes, juce::KeyPress::escapeKey);
            opener.open();
            settle(program);
        }
        juce::TopLevelWindow* found = nullptr;
        for (auto& window : showingWindows())
            if (!listed(before, window))
            {
                if (opened != nullptr)
                    opened->push_back(window);
                if (found == nullptr && (kind.empty() || kindOf(*window) == kind))
                    found = window;
            }
        return found;
    }

    // What an opener left open goes, so that the next starts from the same place.
    void closeAllBut(const WindowList& atStart)
    {
        dropProgrammerContents();
        {
            const BoxAnswer escape(program, boxes, juce::KeyPress::escapeKey);
            settle(program);
        }
        // A window closed may take another with it (a dialog inside it); one that asks
        // first (show control's "Really stop show?") is closed with Return.
        for (auto& window : showingWindows())
            if (window != nullptr && window.getComponent() != mainWindow && !listed(atStart, window))
            {
                const BoxAnswer yes(program, boxes, juce::KeyPress::returnKey);
                window->userTriedToCloseWindow();
            }
        settle(program);
    }

    // Every window that `opener` brings up and no earlier opener of this walk did, each
    // given the keys by a click in its title bar and closed each way; the line typed
    // right after must land. Adds the kinds walked to `walked`.
    void walk(const Opener& opener, std::set<std::string>& walked)
    {
        SCOPED_TRACE(opener.what.toStdString());
        ASSERT_TRUE(openTheDeviceBrowser());
        const auto atStart = showingWindows();
        WindowList opened;
        openThrough(opener, {}, &opened);
        for (auto& first : opened)
        {
            if (first == nullptr || walked.count(kindOf(*first)) > 0)
                continue;
            const auto kind = kindOf(*first);
            walked.insert(kind);
            for (const auto way : {Way::closeButton, Way::escape, Way::again})
                closeAndType(opener, kind, way);
        }
        closeAllBut(atStart);
    }

    std::vector<Opener> openers;

private:
    static void dropProgrammerContents() { const ProgrammerContentsDropped drop; }

    void closeAndType(const Opener& opener, const std::string& kind, Way way)
    {
        const char* wayName = way == Way::closeButton ? "its close button"
                              : way == Way::escape    ? "Escape"
                                                      : "what opened it, again";
        SCOPED_TRACE(kind + ", closed by " + wayName);
        if (way == Way::again && !opener.isOn)
            return;
        juce::Component::SafePointer<juce::TopLevelWindow> window;
        for (auto& w : showingWindows())
            if (kindOf(*w) == kind)
                window = w;
        if (window == nullptr)
            window = openThrough(opener, kind, nullptr);
        ASSERT_NE(window, nullptr) << "the window did not open again";
        auto* document = dynamic_cast<juce::DocumentWindow*>(window.getComponent());
        if (way == Way::closeButton && (document == nullptr || document->getCloseButton() == nullptr))
            return;
        if (way == Way::again && !opener.isOn())
            return;

        // The hand: a click in the title bar, until the window has the keys (a loaded
        // server maps a window late).
        const auto hasKeys = [&]
        {
            return window != nullptr && window->getPeer() != nullptr && window->getPeer()->isFocused() &&
                   (window->isOnDesktop() || window->hasKeyboardFocus(true));
        };
        const int titleBar = document != nullptr ? document->getTitleBarHeight() : 20;
        for (int attempt = 0; attempt < 10 && !hasKeys(); ++attempt)
        {
            const auto corner = window->getScreenPosition();
            keys.click(corner + juce::Point<int>(juce::jmin(60, window->getWidth() / 3), titleBar / 2));
            program.runUntil(hasKeys, 2000);
        }
        ASSERT_TRUE(hasKeys());
        dropProgrammerContents();

        const auto gone = [&] { return window == nullptr || !window->isShowing(); };
        auto& line = cliPanelPtr->cmdText;
        {
            // A question before the close (show control's "Really stop show?") is
            // answered with Return: the operator closes the window.
            const BoxAnswer yes(program, boxes, juce::KeyPress::returnKey);
            if (way == Way::closeButton)
                keys.click(*document->getCloseButton());
            else if (way == Way::escape)
                keys.press("Escape");
            else
                opener.open();
            // The hand leaves the mouse where no window is; the operator types once the
            // window has gone from sight, or once Escape, leaving it open, has given
            // the keys to the command line.
            keys.moveTo({1270, 1015});
            program.runUntil(
                [&]
                {
                    return gone() || (way == Way::escape && line.hasKeyboardFocus(false) &&
                                      line.getPeer() != nullptr && line.getPeer()->isFocused());
                },
                ProgramScenario::stepTimeoutMs);
            settle(program);
        }
        const bool stayed = !gone();
        if (way != Way::escape)
            EXPECT_FALSE(stayed);
        program.runUntil(programHasTheXFocus, ProgramScenario::stepTimeoutMs);

        // The keys are where they were before the window opened: not on the command line,
        // whose prompt still asks for Escape, and the cell learned on "=" switches at the
        // first tap, and again at the next.
        if (!stayed)
        {
            EXPECT_EQ(cliPanelPtr->promptLabel.getText(), "Press ESC to start command");
            if (auto* showControl = dynamic_cast<ShowControlWindow*>(showControlWindow))
            {
                ClosingKeys::FirstCellSwitches switches(*showControl);
                for (int tap = 1; tap <= 2; ++tap)
                {
                    keys.press("equal");
                    EXPECT_TRUE(program.runUntil([&] { return switches.count == tap; },
                                                 ProgramScenario::stepTimeoutMs))
                        << "tap " << tap << ", prompt: " << cliPanelPtr->promptLabel.getText();
                    settle(program);
                }
                dropProgrammerContents();
            }
        }

        const auto& level = levels[lineCount++ % std::size(levels)];
        const juce::String typed = juce::String("1 @ ") + level.percent;
        const auto& history = line.getHistory();
        const int entries = history.size();
        const auto beforeLine = showingWindows();
        {
            const KeysWatch watch(line);
            {
                // A refusal of the line (the patch window open) is no fault of the keys.
                const BoxAnswer refusal(program, boxes, juce::KeyPress::escapeKey);
                if (!stayed)
                    keys.press("Escape");
                keys.type(typed);
                keys.press("Return");
                EXPECT_TRUE(program.runUntil([&] { return history.size() > entries; },
                                             ProgramScenario::stepTimeoutMs))
                    << program.consoleText();
            }
            settle(program);
            EXPECT_TRUE(watch.takers.isEmpty()) << watch.takers.joinIntoString("\n");
        }
        EXPECT_EQ(history.size() > entries ? history[entries] : juce::String(), typed);
        // Levels go to the Device Browser's selection and wait while the patch window is
        // open: then the history shows the line arrived.
        if (DevicesWindow::current() != nullptr && patchWindow == nullptr)
            EXPECT_TRUE(program.dmx.waitForChannel(1, level.dmx)) << program.consoleText();
        // The line opens the programmer; the patch window waits for it to go.
        dropProgrammerContents();
        {
            const BoxAnswer escape(program, boxes, juce::KeyPress::escapeKey);
            settle(program);
        }
        for (auto& w : showingWindows())
            if (w != nullptr && !listed(beforeLine, w))
                w->userTriedToCloseWindow();
        settle(program);
    }

    ProgramScenario& program;
    XInput& keys;
    juce::StringArray boxes;
    int lineCount = 0;
};

// The program started on a show, as every walk begins.
void startOnAShow(ProgramScenario& program)
{
    program.start(program.makeShow("Show.omb"));
    ASSERT_NE(mainWindow, nullptr);
    ASSERT_NE(cliPanelPtr, nullptr);
    ASSERT_NE(commandManager, nullptr);
    ASSERT_NE(AppShell::menuModel(), nullptr);
    ASSERT_TRUE(program.dmx.waitForChannel(1, 0));
}

// The program on a show, the keys and the openers, as every walk begins. Set up only
// in the process that has a display to itself: the test first runs itself there.
class WalkOnAShow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!runningAloneOnOwnDisplay())
            return;
        ignoreXErrorsLikeTheProgram();
        keys = std::make_unique<XInput>();
        ASSERT_TRUE(keys->available());
        program = std::make_unique<ProgramScenario>();
        ASSERT_NO_FATAL_FAILURE(startOnAShow(*program));
        dropContents = std::make_unique<const ProgrammerContentsDropped>();
        walk = std::make_unique<WindowWalk>(*program, *keys);
    }

    std::unique_ptr<XInput> keys;
    std::unique_ptr<ProgramScenario> program;
    std::unique_ptr<const ProgrammerContentsDropped> dropContents;
    std::unique_ptr<WindowWalk> walk;
};

class ClosingWindowKeys : public WalkOnAShow, public ::testing::WithParamInterface<int>
{
};

class ClosingWindowKeysShares : public WalkOnAShow
{
};
} // namespace

// Every window the program opens (each found by doing what the operator does: the
// main window's buttons, its menu commands, and the dialogs opened inside windows, show
// control's Properties and the stage plan's beam properties), given the keys by a
// click in its title bar and then closed by its close button, by Escape and by what
// opened it where doing that again closes it. Right after, Escape, a line and Return
// are typed at once, as the prompt asks: the line reaches the command line and the
// wire, and no cell, button or field of any window sees the keys. A window that stays
// on Escape has given the keys to the command line with that Escape; the line and
// Return follow it. Each test walks its share of the openers; together they walk
// them all (see the next test).
TEST_P(ClosingWindowKeys, EveryWindowGivesTheCommandLineBackWhicheverWayItCloses)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    std::set<std::string> walked;
    // Show control is open with a cell learned on "=" while the other windows are walked;
    // the patch window, which opens only without it, and show control's own button are
    // walked without it.
    ClosingKeys::addCellLearnedOnEquals();
    for (size_t i = 0; i < walk->openers.size(); ++i)
        if (shareOf(i) == GetParam())
        {
            const auto& opener = walk->openers[i];
            const bool withShowControl =
                !opener.what.contains("Patch Fixtures") && !opener.what.contains("'Show Control'");
            if (withShowControl != (showControlWindow != nullptr))
            {
                program->answerBoxesUntilQuiet(
                    juce::KeyPress(juce::KeyPress::returnKey)); // "Really stop show?"
                mainWindow->toggleWindow(9);
                program->runUntil([&] { return withShowControl == (showControlWindow != nullptr); },
                                  ProgramScenario::stepTimeoutMs);
                program->runSteps();
            }
            ASSERT_NO_FATAL_FAILURE(walk->walk(opener, walked));
        }
    EXPECT_FALSE(walked.empty()) << "this share opened no window";
    if (DevicesWindow::current() == nullptr)
        ADD_FAILURE() << "the walk ended with the Device Browser closed";
}

// One suite for each share: the sanitized builds run the tests of a suite one after
// another in one process, and the shares are to run side by side there too.
INSTANTIATE_TEST_SUITE_P(Share1, ClosingWindowKeys, ::testing::Values(0));
INSTANTIATE_TEST_SUITE_P(Share2, ClosingWindowKeys, ::testing::Values(1));
INSTANTIATE_TEST_SUITE_P(Share3, ClosingWindowKeys, ::testing::Values(2));
INSTANTIATE_TEST_SUITE_P(Share4, ClosingWindowKeys, ::testing::Values(3));
INSTANTIATE_TEST_SUITE_P(Share5, ClosingWindowKeys, ::testing::Values(4));
INSTANTIATE_TEST_SUITE_P(Share6, ClosingWindowKeys, ::testing::Values(5));

// The shares together: every opener falls in one of them, and the windows all the
// openers bring up are at least the main window's seven window buttons' windows, the
// help page, the preferences, the standalone export, Properties and the beam window.
TEST_F(ClosingWindowKeysShares, TogetherTheyTakeEveryOpenerAndEveryKindOfWindow)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    std::set<std::string> kinds;
    std::array<int, shares> openersOfShare{};
    for (size_t i = 0; i < walk->openers.size(); ++i)
    {
        const auto& opener = walk->openers[i];
        SCOPED_TRACE(opener.what.toStdString());
        ASSERT_TRUE(walk->openTheDeviceBrowser());
        const int share = shareOf(i);
        ASSERT_GE(share, 0);
        ASSERT_LT(share, shares);
        ++openersOfShare[static_cast<size_t>(share)];
        const auto atStart = showingWindows();
        WindowList opened;
        walk->openThrough(opener, {}, &opened);
        for (auto& window : opened)
            if (window != nullptr)
                kinds.insert(kindOf(*window));
        walk->closeAllBut(atStart);
    }
    for (int share = 0; share < shares; ++share)
        EXPECT_GT(openersOfShare[static_cast<size_t>(share)], 0) << "share " << share + 1 << " is empty";
    EXPECT_GE(kinds.size(), 11u) << ::testing::PrintToString(
        std::vector<std::string>(kinds.begin(), kinds.end()));
}

namespace
{
class ButtonReturnKeys : public WalkOnAShow
{
};
} // namespace

// The operator clicks a button (a show-control cell, a main-window button, one of any
// window), then types Escape, a line and Return at once, as the prompt asks. Escape
// hands the keys to the command line a moment later; the Return must not click the
// button first. Every window every opener brings up is walked, and every button in it
// that a click gives the keys to is given them, then a Return: none may be clicked.
TEST_F(ButtonReturnKeys, NoButtonThatAClickGivesTheKeysToIsClickedByReturn)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    struct Clicks : juce::Button::Listener
    {
        void buttonClicked(juce::Button*) override { ++count; }
        int count = 0;
    };
    std::set<std::string> offenders;
    int asked = 0;
    const auto askEveryButton = [&]
    {
        std::vector<juce::Component::SafePointer<juce::Button>> buttons;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* window = juce::Desktop::getInstance().getComponent(i);
                window != nullptr && window->isShowing() && !window->isCurrentlyModal(false))
                forEachButton(*window, [&](juce::Button& button) { buttons.emplace_back(&button); });
        for (auto& button : buttons)
        {
            if (button == nullptr || !button->isShowing() || !button->isEnabled() ||
                !button->getWantsKeyboardFocus() || !button->getMouseClickGrabsKeyboardFocus() ||
                ProgramScenario::modalComponent() != nullptr)
                continue;
            ++asked;
            const auto name = button->getTopLevelComponent()->getName().toStdString() + ": '" +
                              button->getButtonText().toStdString() + "' (" + typeid(*button).name() + ")";
            Clicks clicks;
            button->addListener(&clicks);
            button->grabKeyboardFocus();
            program->runUntil([] { return false; }, 20); // the focus's listeners hear of it
            if (button != nullptr && button->getPeer() != nullptr)
                button->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
            program->runUntil([] { return false; }, 20); // a click comes as a message
            if (button != nullptr)
                button->removeListener(&clicks);
            if (clicks.count > 0)
                offenders.insert(name);
            settle(*program);
        }
    };
    for (const auto& opener : walk->openers)
    {
        SCOPED_TRACE(opener.what.toStdString());
        ASSERT_TRUE(walk->openTheDeviceBrowser());
        const auto atStart = showingWindows();
        WindowList opened;
        walk->openThrough(opener, {}, &opened);
        askEveryButton();
        walk->closeAllBut(atStart);
    }
    EXPECT_GT(asked, 0);
    EXPECT_TRUE(offenders.empty()) << ::testing::PrintToString(
        std::vector<std::string>(offenders.begin(), offenders.end()));
}
