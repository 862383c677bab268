#include "app/AppGlobals.h"
#include "app/TalvoProApp.h"
#include "commandline/CliPanel.h"
#include "support/ProgramScenario.h"
#include "ui/HtmlHelpWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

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

namespace
{
// Ends the test process with a message when the message thread has not come back in
// time: a hang there leaves nothing else to report it.
class HangGuard
{
public:
    HangGuard(const char* what, std::chrono::seconds limit)
        : watcher(
              [this, what, limit]
              {
                  std::unique_lock lock(mutex);
                  if (!done.wait_for(lock, limit, [this] { return finished; }))
                  {
                      std::fprintf(stderr, "HANG: %s did not return\n", what);
                      std::_Exit(1);
                  }
              })
    {
    }
    ~HangGuard()
    {
        {
            const std::lock_guard lock(mutex);
            finished = true;
        }
        done.notify_one();
        watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread watcher;
};

struct HelpCloseCase
{
    const char* name;
    const char* page;
    const char* childLingersMs; // after being told to quit; null: it ends at once
    bool programQuits;          // else the window's close button
};
} // namespace

// The help window closed while its web view's child has something to say (a page
// that reloads itself keeps asking the program whether it may load), or while the
// child is slow to end after being told to quit: the window goes at once, its web
// view and child follow, and the program goes on playing its show.
TEST(HelpButton, ClosingTheHelpWindowReturnsWhateverItsWebViewIsDoing)
{
    if (addressSanitized)
        GTEST_SKIP() << "the web view's child process under AddressSanitizer";
    const HelpCloseCase cases[] = {
        {"a page reloading itself", "<meta http-equiv='refresh' content='0'><p>Again", nullptr, false},
        {"a child slow to end", "<p>Still", "3000", false},
        {"both", "<meta http-equiv='refresh' content='0'><p>Again", "3000", false},
        {"the program quitting over a page reloading itself",
         "<meta http-equiv='refresh' content='0'><p>Again", nullptr, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.childLingersMs != nullptr)
            setenv("OMBRA_TEST_WEBVIEW_CHILD_LINGER_MS", c.childLingersMs, 1);
        else
            unsetenv("OMBRA_TEST_WEBVIEW_CHILD_LINGER_MS");
        ProgramScenario program;
        const auto show = program.makeShow("Show.omb");
        program.start(show);
        ASSERT_TRUE(HtmlHelpWindow::helpFolder().getChildFile("Case.html").replaceWithText(c.page));
        auto* window = HtmlHelpWindow::show(cliPanelPtr, "Case.html");
        ASSERT_NE(window, nullptr) << program.consoleText();
        const juce::Component::SafePointer<juce::Component> view(window->getContentComponent());
        // The page loads (and reloads); then the message thread is busy for a while,
        // so that the child's next message waits for it, as the close comes.
        program.runUntil([] { return false; }, 1500);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        {
            const HangGuard guard("closing the help window", std::chrono::seconds(90));
            if (c.programQuits)
                AppShell::closeForQuit(); // the quit's windows, before its loop ends
            else
                ProgramScenario::closeWindow(*window);
            EXPECT_EQ(openHelpWindow(), nullptr);
            // The loop ends after a real quit; here it runs on, and the view goes.
            EXPECT_TRUE(program.runUntil([&] { return view == nullptr; }, 30000)) << "the web view stayed";
        }
        if (!c.programQuits)
            EXPECT_TRUE(program.dmx.waitForChannel(1, 0)) << "the engine stopped sending";
    }
    unsetenv("OMBRA_TEST_WEBVIEW_CHILD_LINGER_MS");
}
