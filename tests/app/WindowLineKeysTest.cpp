#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "commandline/CliPanel.h"
#include "support/ProgramScenario.h"
#include "support/TestSupport.h"
#include "support/XKeys.h"
#include "ui/SnapWindow.h"
#include "windows/DevicesWindow.h"

#include <gtest/gtest.h>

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
