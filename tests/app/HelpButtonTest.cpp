#include "app/HelpWindowTestSupport.h"
#include "app/MainWindow.h"
#include "app/TalvoProApp.h"
#include "app/WindowPointers.h"
#include "commandline/CliPanel.h"
#include "support/ProgramScenario.h"
#include "support/ThreadWakes.h"
#include "ui/HtmlHelpWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
void startOnANewShow(ProgramScenario& program)
{
    program.start(program.makeShow("Show.omb"));
}
} // namespace

// The console's "?" clicked, the help window closed, and "?" again: the page shows in
// the web view each time and the program goes on playing its show.
TEST(HelpButton, OpensTheHelpWindowAgainAndTheProgramGoesOn)
{
    // The web view's WebKit child is a second instrumented program there, too slow
    // to come up within the test's bounds; the plain build runs this journey.
    if (addressSanitized)
        GTEST_SKIP() << "the web view's child process under AddressSanitizer";
    ProgramScenario program;
    startOnANewShow(program);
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
// The "?" that shows in a window (the current tab's, where it has tabs).
juce::Button* shownHelpButton(juce::Component& component)
{
    if (auto* button = dynamic_cast<juce::Button*>(&component))
        if (button->getButtonText() == "?" && button->isShowing())
            return button;
    for (auto* child : component.getChildren())
        if (auto* found = shownHelpButton(*child))
            return found;
    return nullptr;
}
} // namespace

// The one help window, asked for from the device browser, then from the library
// while it is open, then from the device browser again: each time it comes centred
// over the window that asked, wherever the operator had moved it.
TEST(HelpButton, TheHelpWindowComesCentredOverTheWindowThatAsks)
{
    if (addressSanitized)
        GTEST_SKIP() << "the web view's child process under AddressSanitizer";
    ProgramScenario program;
    startOnANewShow(program);
    ASSERT_NE(mainWindow, nullptr);
    for (const auto slot : {MainWindow::devicesSlot, MainWindow::librarySlot})
    {
        auto& button = mainWindow->getButton(slot);
        if (!button.getToggleState())
            ProgramScenario::click(button);
    }
    ASSERT_TRUE(program.runUntil([] { return devicesWindow != nullptr && libraryWindow != nullptr; }));
    // Clear of the main window (the top-left 30 % of the screen) and of the screen's
    // edges, so that nothing but the centring decides the place.
    devicesWindow->setBounds(400, 350, 700, 500);
    libraryWindow->setBounds(1000, 400, 800, 600);

    const struct
    {
        const char* asking;
        SnapWindow** window;
        juce::Rectangle<int> placed; // 600 x 350 about the window's centre
    } requests[] = {
        {"device browser", &devicesWindow, {450, 425, 600, 350}}, // centre (750, 600)
        {"library", &libraryWindow, {1100, 525, 600, 350}},       // centre (1400, 700)
        {"device browser again", &devicesWindow, {450, 425, 600, 350}},
    };
    HtmlHelpWindow* help = nullptr;
    for (const auto& r : requests)
    {
        SCOPED_TRACE(r.asking);
        auto* button = shownHelpButton(**r.window);
        ASSERT_NE(button, nullptr);
        if (help != nullptr)
            help->setBounds(30, 700, 500, 300); // the operator moved it out of the way
        ProgramScenario::click(*button);
        ASSERT_TRUE(
            program.runUntil([&] { return openHelpWindow() != nullptr && openHelpWindow()->isShowing(); }))
            << program.consoleText();
        if (help == nullptr)
            help = openHelpWindow();
        EXPECT_EQ(openHelpWindow(), help) << "one help window";
        EXPECT_TRUE(program.runUntil([&] { return help->getScreenBounds() == r.placed; }, 5000))
            << help->getScreenBounds().toString();
    }
    ProgramScenario::closeWindow(*help);
    EXPECT_EQ(openHelpWindow(), nullptr);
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

namespace
{
struct OpenPagesCase
{
    const char* name;
    const char* page;
    // Pages asked for one after another; the window is closed in between when asked.
    int requests;
    bool closedInBetween;
};
} // namespace

// A help page that is open and still costs nothing: the web view's reading thread
// sleeps until its child speaks, after the page has loaded another, after a second
// request to the one window, and in a window opened after one was closed.
TEST(HelpButton, AnOpenHelpPageLeavesItsReadingThreadAsleep)
{
    if (addressSanitized)
        GTEST_SKIP() << "the web view's child process under AddressSanitizer";
    const OpenPagesCase cases[] = {
        {"one page", "<p>Calm", 1, false},
        {"a page asked for twice, in its one window", "<p>Calm", 2, false},
        {"a page that has gone on to another", "<meta http-equiv='refresh' content='0; url=Calm.html'>", 1,
         false},
        {"a page in the window after one closed", "<p>Calm", 2, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProgramScenario program;
        const auto show = program.makeShow("Show.omb");
        program.start(show);
        const auto help = HtmlHelpWindow::helpFolder();
        ASSERT_TRUE(help.getChildFile("Calm.html").replaceWithText("<p>Calm"));
        ASSERT_TRUE(help.getChildFile("Case.html").replaceWithText(c.page));
        juce::Array<HtmlHelpWindow*> windows;
        for (int i = 0; i < c.requests; ++i)
        {
            if (c.closedInBetween && !windows.isEmpty())
                ProgramScenario::closeWindow(*windows.getLast());
            windows.addIfNotAlreadyThere(HtmlHelpWindow::show(cliPanelPtr, "Case.html"));
            ASSERT_NE(windows.getLast(), nullptr) << program.consoleText();
        }
        const int open = 1;
        // Each view has one reading thread; a closed one's ends with its view.
        ASSERT_TRUE(
            program.runUntil([&] { return ThreadWakes::tasksNamed("Webview").size() == open; }, 30000))
            << ThreadWakes::tasksNamed("Webview").size() << " reading threads";
        // The pages load (and one goes on to the next) while the program runs.
        program.runUntil([] { return false; }, 2000);

        const auto tasks = ThreadWakes::tasksNamed("Webview");
        ASSERT_EQ(tasks.size(), open);
        std::vector<long> ticksBefore;
        for (const auto& task : tasks)
            ticksBefore.push_back(ThreadWakes::cpuTicks(task));
        const auto wallBefore = std::chrono::steady_clock::now();
        // Looked at twenty times, the message thread running in between: a thread that
        // polls is always running or ready to; one that waits is found asleep.
        std::vector<int> awake(tasks.size(), 0);
        for (int look = 0; look < 20; ++look)
        {
            program.runUntil([] { return false; }, 50);
            for (int i = 0; i < tasks.size(); ++i)
                if (!ThreadWakes::isAsleep(tasks[i]))
                    ++awake[(size_t)i];
        }
        const auto wallTicks =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count() *
            (double)sysconf(_SC_CLK_TCK);
        for (int i = 0; i < tasks.size(); ++i)
        {
            SCOPED_TRACE(tasks[i].getFileName());
            EXPECT_LE(awake[(size_t)i], 2) << "of 20 looks";
            // A thread that polls uses about all of the time it is given; one that waits
            // next to none. Half the time elapsed is a bound no load can reach by waiting.
            EXPECT_LT((double)(ThreadWakes::cpuTicks(tasks[i]) - ticksBefore[(size_t)i]), wallTicks / 2)
                << "clock ticks used in " << wallTicks << " elapsed";
        }
        for (auto* window : windows)
            if (snapWindows.contains(window))
                ProgramScenario::closeWindow(*window);
        EXPECT_TRUE(program.runUntil([] { return ThreadWakes::tasksNamed("Webview").isEmpty(); }, 30000))
            << "a closed window's web view stayed";
    }
}
