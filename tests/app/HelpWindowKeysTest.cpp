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
            // The main window takes the keys once the closing is over; a key pressed
            // before that has no window to go to.
            ASSERT_TRUE(program.runUntil(
                [] { return cliPanelPtr->getPeer() != nullptr && cliPanelPtr->getPeer()->isFocused(); }));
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

// A window of the program's own that is no snapping window (the stage plan's beam
// properties) closed by its close button while it has the keys: the main window takes
// them, and Escape with the line typed next reaches the wire.
TEST(ClosingWindowKeys, TheLineTypedAfterClosingTheBeamWindowReachesTheWire)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    ProgramScenario program;
    const auto show = program.makeShow("Show.omb");
    program.start(show);
    ASSERT_NE(DevicesWindow::current(), nullptr);
    const ProgrammerContentsDropped dropContents;
    ASSERT_TRUE(program.dmx.waitForChannel(1, 0));

    auto& beam = DevicesWindow::current()->getTabs().getPhysicalPanel().getPlan().getBeamWindow();
    beam.toggle();
    ASSERT_TRUE(program.runUntil([&] { return beam.isShowing(); }));
    // Clicked until it has the keys (a loaded server maps a window late).
    const auto beamHasKeys = [&] { return beam.getPeer() != nullptr && beam.getPeer()->isFocused(); };
    for (int attempt = 0; attempt < 10 && !beamHasKeys(); ++attempt)
    {
        keys.click(beam.getScreenBounds().getCentre());
        program.runUntil(beamHasKeys, 2000);
    }
    ASSERT_TRUE(beamHasKeys());
    ASSERT_NE(beam.getCloseButton(), nullptr);
    keys.click(*beam.getCloseButton());
    ASSERT_TRUE(program.runUntil([&] { return !beam.isShowing(); }));
    // The hand leaves the mouse where no window is.
    keys.moveTo({700, 1000});
    program.runUntil([] { return false; }, 500);

    keys.press("Escape");
    program.runUntil([] { return false; }, 500);
    keys.type("1 @ 60");
    keys.press("Return");
    EXPECT_TRUE(program.dmx.waitForChannel(1, 153)) << program.consoleText();
}
