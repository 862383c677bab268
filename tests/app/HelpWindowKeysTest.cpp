#include "app/HelpWindowTestSupport.h"
#include "commandline/CliPanel.h"
#include "support/ProgramScenario.h"
#include "support/TestSupport.h"
#include "support/XKeys.h"
#include "ui/HtmlHelpWindow.h"

#include <gtest/gtest.h>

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

// The operator opens the console's help page, asks for it again (the one window comes
// to the front), clicks into its text, whose web view is a window of another process,
// and leaves it with Escape or by a real click on its window's close button. The line
// typed next with real keys reaches the command line and the wire: after Escape, which
// gave the keys to the line, the line itself; after the close, Escape and the line, as
// the prompt asks. (60 % of 255, truncated: 153.)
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
        // Asked again, the one help window comes forward; no second one covers it.
        for (int again = 0; again < 2; ++again)
            keys.click(cliPanelPtr->helpButton);
        program.runUntil([] { return false; }, 1000);
        int helpWindows = 0;
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (dynamic_cast<HtmlHelpWindow*>(juce::TopLevelWindow::getTopLevelWindow(i)) != nullptr)
                ++helpWindows;
        EXPECT_EQ(helpWindows, 1);
        EXPECT_EQ(openHelpWindow(), help);
        ASSERT_TRUE(
            program.runUntil([&] { return help->getPeer() != nullptr && help->getPeer()->isFocused(); }));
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

        if (c.closeButton)
            keys.press("Escape");
        keys.type("1 @ 60");
        keys.press("Return");
        EXPECT_TRUE(program.dmx.waitForChannel(1, 153)) << program.consoleText();
        if (c.closeButton)
            EXPECT_EQ(openHelpWindow(), nullptr);
        if (auto* left = openHelpWindow())
            ProgramScenario::closeWindow(*left);
    }
}
