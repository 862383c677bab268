#include "base/SystemBrowser.h"
#include "app/AppCommands.h"
#include "app/AppGlobals.h"
#include "base/TermMsg.h"
#include "support/ProgramScenario.h"
#include "support/TestSupport.h"
#include "ui/HtmlHelpWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
// An xdg-open of the test's own first on PATH: it notes the address it was given and
// ends with the status asked for; `installed` false leaves none on PATH at all.
class FakeXdgOpen
{
public:
    FakeXdgOpen(bool installed, int exitStatus) : oldPath(std::getenv("PATH"))
    {
        if (installed)
        {
            const auto script = folder.getFile().getChildFile("xdg-open");
            EXPECT_TRUE(script.replaceWithText("#!/bin/sh\nprintf '%s' \"$1\" > \"" +
                                                   noted().getFullPathName() + "\"\nexit " +
                                                   juce::String(exitStatus) + "\n",
                                               false, false, "\n"));
            EXPECT_TRUE(script.setExecutePermission(true));
        }
        setenv("PATH", folder.getFile().getFullPathName().toRawUTF8(), 1);
    }
    ~FakeXdgOpen() { setenv("PATH", oldPath.toRawUTF8(), 1); }

    juce::File noted() const { return folder.getFile().getChildFile("address"); }

private:
    TempFolder folder;
    juce::String oldPath;
};

// Children of this process started as xdg-open, running or left as zombies.
int xdgOpenChildren()
{
    int found = 0;
    for (const auto& entry :
         juce::RangedDirectoryIterator(juce::File("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto stat = entry.getFile().getChildFile("stat").loadFileAsString();
        // pid (comm) state ppid ...
        const auto comm =
            stat.fromFirstOccurrenceOf("(", false, false).upToLastOccurrenceOf(")", false, false);
        const auto rest =
            juce::StringArray::fromTokens(stat.fromLastOccurrenceOf(")", false, false), " ", {});
        if (comm == "xdg-open" && rest.size() > 2 && rest[2].getIntValue() == (int)getpid())
            ++found;
    }
    return found;
}

bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (!condition() && juce::Time::getMillisecondCounter() < end)
        pumpMessages(10);
    return condition();
}
} // namespace

// Every page that goes to the desktop's browser (the help window's fallback, the
// fixture library's link) goes through one launcher: its xdg-open is reaped whatever
// it answers, and a failure is said on the console.
TEST(SystemBrowser, TheBrowserStartIsReapedAndAFailureIsReported)
{
    struct Case
    {
        const char* what;
        bool installed;
        int status;
        juce::String line; // the console line, empty for none
    };
    const juce::String address = "https://example.invalid/page.html";
    const Case cases[] = {
        {"xdg-open succeeds", true, 0, {}},
        {"xdg-open fails", true, 3,
         "Error: Could not open '" + address + "' in the web browser: xdg-open ended with status 3"},
        {"no xdg-open", false, 0,
         "Error: Could not open '" + address + "' in the web browser: xdg-open could not be started ("},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeXdgOpen fake(c.installed, c.status);
        takePendingConsoleText();
        juce::String said;
        auto console = [&]
        {
            said << takePendingConsoleText();
            return said;
        };

        EXPECT_EQ(HtmlHelpWindow::openInBrowser(address), c.installed);
        if (c.installed)
            EXPECT_TRUE(pumpUntil([&] { return fake.noted().loadFileAsString() == address; }));
        EXPECT_TRUE(pumpUntil([] { return xdgOpenChildren() == 0; })) << "xdg-open left behind";
        if (c.line.isNotEmpty())
            EXPECT_TRUE(pumpUntil([&] { return console().contains(c.line); })) << said;
        else
        {
            pumpMessages(200);
            EXPECT_FALSE(console().contains("Error")) << said;
        }
    }
}

// "Check for new software release" > "Open in browser" with a browser that can't be
// opened: the program says so in a box, naming the page.
TEST(SystemBrowser, TheReleasePageSaysWhenTheBrowserCannotBeOpened)
{
    // Its PATH is set before the program's threads start and put back after they end:
    // they read the environment.
    FakeXdgOpen fake(true, 4);
    ProgramScenario program;
    const auto show = program.makeShow("Any.omb");
    program.start(show);

    program.step(
        []
        {
            commandManager->invokeDirectly(AppCommands::checkForRelease, true);
            return true;
        });
    program.pressOnNextBox(juce::KeyPress(juce::KeyPress::returnKey)); // "Open in browser"
    program.pressOnNextBox(juce::KeyPress(juce::KeyPress::escapeKey));
    ASSERT_TRUE(program.runSteps());

    ASSERT_EQ(program.boxes().size(), 2u);
    EXPECT_EQ(program.boxes()[0].title, "Ombra web site");
    EXPECT_EQ(program.boxes()[1].title, "Error");
    EXPECT_TRUE(program.boxes()[1].text.contains(AppCommands::productPageAddress)) << program.boxes()[1].text;
    EXPECT_TRUE(program.boxes()[1].text.contains("xdg-open ended with status 4")) << program.boxes()[1].text;
    EXPECT_EQ(fake.noted().loadFileAsString(), juce::String(AppCommands::productPageAddress));
    EXPECT_TRUE(pumpUntil([] { return xdgOpenChildren() == 0; }));
}
