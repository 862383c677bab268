#include "app/HelpWindowTestSupport.h"
#include "commandline/CliPanel.h"
#include "support/ProgramScenario.h"
#include "support/TestSupport.h"
#include "support/XKeys.h"
#include "ui/HtmlHelpWindow.h"
#include "windows/BeamWindow.h"
#include "windows/DevicePhysical.h"
#include "windows/DevicesPhysicalPanel.h"
#include "windows/DevicesWindow.h"
#include "windows/DevicesWindowTabs.h"
#include "windows/LibraryWindow.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
struct HelpKeysCase
{
    const char* what;
    bool clickInPage;
    // How the operator leaves the page: Escape, or the help window's close button.
    bool closeButton;
};
} // namespace

// The operator opens the console's help page, perhaps clicks into its text, and
// leaves it with Escape or by a real click on its window's close button: the line
// typed next with real keys, with no click and no Escape first, reaches the command
// line and the wire. (60 % of 255, truncated: 153.)
TEST(HelpWindowKeys, TheLineTypedAfterLeavingAHelpPageReachesTheWire)
{
    // The web view's WebKit child is a second instrumented program there, too slow
    // to come up within the test's bounds; the plain build runs this journey.
    if (addressSanitized)
        GTEST_SKIP() << "the web view's child process under AddressSanitizer";
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    const HelpKeysCase cases[] = {
        {"a click in the page, then Escape", true, false},
        {"the close button", false, true},
        {"a click in the page, then the close button", true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProgramScenario program;
        const auto show = program.makeShow("Show.omb");
        program.start(show);
        ASSERT_NE(cliPanelPtr, nullptr);
        const ProgrammerContentsDropped dropContents;
        ASSERT_TRUE(program.dmx.waitForChannel(1, 0));

        keys.click(cliPanelPtr->helpButton);
        ASSERT_TRUE(
            program.runUntil([] { return openHelpWindow() != nullptr && openHelpWindow()->isShowing(); }))
            << program.consoleText();
        auto* help = openHelpWindow();
        ASSERT_TRUE(
            program.runUntil([&] { return help->getPeer() != nullptr && help->getPeer()->isFocused(); }));
        // The page loads in the web view's own process.
        program.runUntil([] { return false; }, 2000);
        if (c.clickInPage)
        {
            keys.click(*help->getContentComponent());
            program.runUntil([] { return false; }, 1000);
        }
        if (c.closeButton)
        {
            ASSERT_NE(help->getCloseButton(), nullptr);
            keys.click(*help->getCloseButton());
            // The operator types once the window has gone from sight, waiting for
            // nothing else.
            program.runUntil([] { return false; }, 300);
        }
        else
        {
            // Escape leaves the page for the command line; the window stays open.
            keys.press("Escape");
            program.runUntil([] { return false; }, 500);
        }

        keys.type("1 @ 60");
        keys.press("Return");
        EXPECT_TRUE(program.dmx.waitForChannel(1, 153)) << program.consoleText();
        if (c.closeButton)
            EXPECT_EQ(openHelpWindow(), nullptr);
        if (auto* left = openHelpWindow())
            ProgramScenario::closeWindow(*left);
    }
}

namespace
{
struct ClosingWindowCase
{
    const char* what;
    // Shows the window (through the program's own calls) and gives it back.
    std::function<juce::DocumentWindow*()> open;
};
} // namespace

// A window of the program's own, clicked into until it has the keys, then closed by a
// real click on its close button: the main window's command line takes the keys, and
// the line typed right after, with no click and no Escape first, reaches the wire. The
// stage plan's beam properties are no snapping window and hide rather than go; the
// Library window is deleted.
TEST(ClosingWindowKeys, TheLineTypedAfterClosingAWindowByItsCloseButtonReachesTheWire)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    const ClosingWindowCase cases[] = {
        {"the beam window",
         []() -> juce::DocumentWindow*
         {
             auto& beam = DevicesWindow::current()->getTabs().getPhysicalPanel().getPlan().getBeamWindow();
             beam.toggle();
             return &beam;
         }},
        {"the Library window", []() -> juce::DocumentWindow* { return LibraryWindow::getOpenWindow(); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProgramScenario program;
        const auto show = program.makeShow("Show.omb");
        program.start(show);
        ASSERT_NE(DevicesWindow::current(), nullptr);
        const ProgrammerContentsDropped dropContents;
        ASSERT_TRUE(program.dmx.waitForChannel(1, 0));

        const juce::Component::SafePointer<juce::DocumentWindow> window(c.open());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(program.runUntil([&] { return window->isShowing(); }));
        // Clicked until it has the keys (a loaded server maps a window late).
        const auto hasKeys = [&]
        { return window != nullptr && window->getPeer() != nullptr && window->getPeer()->isFocused(); };
        for (int attempt = 0; attempt < 10 && !hasKeys(); ++attempt)
        {
            keys.click(window->getScreenBounds().getCentre());
            program.runUntil(hasKeys, 2000);
        }
        ASSERT_TRUE(hasKeys());
        ASSERT_NE(window->getCloseButton(), nullptr);
        keys.click(*window->getCloseButton());
        // The hand leaves the mouse where no window is, and types.
        keys.moveTo({700, 1000});
        program.runUntil([] { return false; }, 300);

        keys.type("1 @ 60");
        keys.press("Return");
        EXPECT_TRUE(program.dmx.waitForChannel(1, 153)) << program.consoleText();
        EXPECT_TRUE(window == nullptr || !window->isShowing());
    }
}
