#include "app/AppCommands.h"
#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/ShowFileCommands.h"
#include "base/TalvoEvent.h"
#include "commandline/CliPanel.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "support/ProgramScenario.h"
#include "support/TestSupport.h"
#include "ui/StoredSettings.h"

#include <gtest/gtest.h>

namespace
{
// Channel 1 at 80 % from the programmer, typed on the command line as a user does:
// the light belongs to the open show and goes out with it.
void lightChannelOne()
{
    mainWindow->toggleWindow(5);
    for (const auto c : juce::String("1 @ 80\n"))
    {
        TalvoEventKbd key({c == '\n' ? juce::KeyPress::returnKey : (int)c, 0, c == '\n' ? 0 : (int32_t)c},
                          true);
        cliPanelPtr->cmdText.handleEvent(&key);
    }
}

// The framework's file chooser, cancelled from its title bar.
void cancelNextChooser(ProgramScenario& program)
{
    program.step(
        []
        {
            auto* chooser = dynamic_cast<juce::FileChooserDialogBox*>(ProgramScenario::modalComponent());
            if (chooser == nullptr)
                return false;
            ProgramScenario::closeWindow(*chooser);
            return true;
        });
}

struct Path
{
    const char* how;
    bool player;
    std::function<void(ProgramScenario&, const juce::File&)> open;
};

struct Kind
{
    const char* what;
    std::function<juce::File(ProgramScenario&)> make;
    juce::StringArray boxes;
    bool chooser; // the file is looked for with the chooser, which is cancelled
};
} // namespace

// While a show plays, every way of opening another file looks at it before asking to
// close the show: a file that is refused leaves the show open and its light on the
// wire, asking nothing; a valid one asks, and "No" keeps the show.
TEST(RefusedShowFile, APlayingShowKeepsItsLightWhenTheFileIsRefused)
{
    const Path paths[] = {
        {"ombra, second launch", false, [](ProgramScenario& p, const juce::File& f) { p.secondLaunch(f); }},
        {"ombra-player, second launch", true,
         [](ProgramScenario& p, const juce::File& f) { p.secondLaunch(f); }},
        {"ombra, dropped file", false,
         [](ProgramScenario&, const juce::File& f)
         { mainWindow->filesDropped({f.getFullPathName()}, 10, 10); }},
        {"ombra, recent-shows menu", false,
         [](ProgramScenario&, const juce::File& f)
         {
             settingsProps().setValue("recentShows", f.getFullPathName());
             ShowFileCommands::commands()->menuItemSelected(AppCommands::firstRecentShowItem, 0);
         }},
    };
    const Kind kinds[] = {
        {"not a show",
         [](ProgramScenario& p)
         {
             const auto f = p.home.root.getChildFile("notashow.omb");
             f.replaceWithText("not a show\n");
             return f;
         },
         {"Error"},
         false},
        {"a folder",
         [](ProgramScenario& p)
         {
             const auto f = p.home.root.getChildFile("Folder.omb");
             f.createDirectory();
             return f;
         },
         {"Show file is a folder"},
         true},
        {"missing",
         [](ProgramScenario& p) { return p.home.root.getChildFile("Missing.omb"); },
         {"Show file not found"},
         true},
        {"a newer schema",
         [](ProgramScenario& p)
         {
             const auto f = p.makeShow("Newer.omb");
             ProgramScenario::execOn(f, "UPDATE Things SET Value='12' WHERE Name='SchemaVersion'");
             return f;
         },
         {"Incompatible show file"},
         false},
        {"valid, No",
         [](ProgramScenario& p) { return p.makeShow("Other.omb"); },
         {"Close current OMBRA show?"},
         false},
    };
    for (const auto& path : paths)
        for (const auto& kind : kinds)
        {
            SCOPED_TRACE(juce::String(path.how) + " x " + kind.what);
            ProgramScenario program;
            const auto show = program.makeShow("Playing.omb");
            if (path.player)
                program.startPlayerOn(show);
            else
                program.start(show);
            ASSERT_EQ(program.openShowPath(), show.getFullPathName());
            struct DropContents
            {
                ~DropContents()
                {
                    if (auto* window = ProgrammerWindow::current())
                        window->getPanel().reset();
                }
            } dropContents;
            lightChannelOne();
            ASSERT_TRUE(program.dmx.waitForChannel(1, 204)) << ProgramScenario::consoleText();

            const auto file = kind.make(program);
            program.step(
                [&]
                {
                    path.open(program, file);
                    return true;
                });
            program.pressOnNextBox(juce::KeyPress(juce::KeyPress::escapeKey));
            if (kind.chooser)
                cancelNextChooser(program);
            ASSERT_TRUE(program.runUntil([&] { return program.stepsDone(); }))
                << ProgramScenario::consoleText();
            // A second launch that was not opened is not waiting somewhere either.
            pumpMessages(300);

            juce::StringArray titles;
            for (const auto& box : program.boxes())
                titles.add(box.title);
            EXPECT_EQ(titles, kind.boxes);
            EXPECT_EQ(program.openShowPath(), show.getFullPathName());
            EXPECT_NE(ProgrammerWindow::current(), nullptr);
            EXPECT_NE(mainWindow, nullptr);
            EXPECT_FALSE(juce::MessageManager::getInstance()->hasStopMessageBeenSent());
            EXPECT_TRUE(program.dmx.waitForChannel(1, 204));
        }
}
