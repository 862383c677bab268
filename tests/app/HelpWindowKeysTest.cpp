#include "app/AppGlobals.h"
#include "commandline/CliPanel.h"
#include "support/ProgramScenario.h"
#include "support/TestSupport.h"
#include "support/XKeys.h"
#include "ui/HtmlHelpWindow.h"

#include <gtest/gtest.h>

namespace
{
#if defined(__has_feature)
constexpr bool addressSanitized = __has_feature(address_sanitizer);
#else
constexpr bool addressSanitized = false;
#endif

HtmlHelpWindow* openHelpWindow()
{
    for (auto* window : snapWindows)
        if (auto* help = dynamic_cast<HtmlHelpWindow*>(window))
            return help;
    return nullptr;
}

struct HelpKeysCase
{
    const char* what;
    bool clickInPage;
    // How the operator leaves the page: Escape, or the help window's close button.
    bool closeButton;
};
} // namespace

// The operator opens the console's help page, perhaps clicks into its text, and
// leaves it with Escape or by closing its window (then Escape starts the command):
// the line typed next with real keys reaches the command line and the wire. (60 % of
// 255, truncated: 153.)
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
            ASSERT_TRUE(program.runUntil([] { return openHelpWindow() == nullptr; }));
        }
        // Escape leaves the page, or starts the command in the main window.
        keys.press("Escape");
        program.runUntil([] { return false; }, 500);

        keys.type("1 @ 60");
        keys.press("Return");
        EXPECT_TRUE(program.dmx.waitForChannel(1, 153)) << program.consoleText();
        if (auto* left = openHelpWindow())
            ProgramScenario::closeWindow(*left);
    }
}
