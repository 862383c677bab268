#include "app/AppGlobals.h"
#include "commandline/CliPanel.h"
#include "support/ProgramScenario.h"
#include "ui/HtmlHelpWindow.h"

#include <gtest/gtest.h>

namespace
{
HtmlHelpWindow* openHelpWindow()
{
    for (auto* window : snapWindows)
        if (auto* help = dynamic_cast<HtmlHelpWindow*>(window))
            return help;
    return nullptr;
}
} // namespace

// The console's "?" clicked, the help window closed, and "?" again: the page shows in
// the web view each time and the program goes on playing its show.
#if defined(__has_feature)
constexpr bool addressSanitized = __has_feature(address_sanitizer);
#else
constexpr bool addressSanitized = false;
#endif

TEST(HelpButton, OpensTheHelpWindowAgainAndTheProgramGoesOn)
{
    // The web view's WebKit child is a second instrumented program there, too slow
    // to come up within the test's bounds; the plain build runs this journey.
    if (addressSanitized)
        GTEST_SKIP() << "the web view's child process under AddressSanitizer";
    ProgramScenario program;
    const auto show = program.makeShow("Show.omb");
    program.start(show);
    ASSERT_NE(cliPanelPtr, nullptr);
    juce::StringArray sentToBrowser;
    HtmlHelpWindow::setLauncher(
        [&](const juce::String& address)
        {
            sentToBrowser.add(address);
            return true;
        });

    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        ProgramScenario::click(cliPanelPtr->helpButton);
        ASSERT_TRUE(program.runUntil([] { return openHelpWindow() != nullptr; })) << program.consoleText();
        EXPECT_TRUE(program.dmx.waitForChannel(1, 0)) << "the engine stopped sending";
        ProgramScenario::closeWindow(*openHelpWindow());
        EXPECT_EQ(openHelpWindow(), nullptr);
    }
    EXPECT_TRUE(sentToBrowser.isEmpty()) << sentToBrowser.joinIntoString(" ");
    EXPECT_TRUE(program.dmx.waitForChannel(1, 0));
    HtmlHelpWindow::setLauncher(nullptr);
}
