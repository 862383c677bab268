#include "support/OwnDisplay.h"
#include "support/ProgramScenario.h"
#include "support/TestPaths.h"
#include "ui/StoredSettings.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// A setting as the file holds it now, read with a properties set of its own.
juce::String storedValue(const juce::File& file, const juce::String& key)
{
    juce::PropertiesFile stored(file, StoredSettings::fileOptions());
    stored.setNeedsToBeSaved(false);
    return stored.getValue(key, "<absent>");
}
} // namespace

// `ombra` runs on show A; `ombra-player` starts on show B and reads the settings; then
// the interface colour is changed in ombra's Preferences. Each program saves the file
// while the other runs, each holding the settings it read at its start: the colour
// stays after the player's save, and the player's show (the one opened last, at the
// front of the recent shows) after ombra's next save. Each wrote its whole copy: the
// player's save took the colour and ombra's recent show away, or ombra's the player's.
// Then each opens a show through a second launch, ombra D and the player C: each show
// goes onto the recent list as the file holds it, newest first, so the list keeps both
// programs' shows. Each built the list from the copy it read at its start, and wrote
// that over the other's (D | A, then C | B | A).
// `ombra` is the real program in this process, the player a real process of its own.
TEST(TwoProgramsSettings, EachProgramsChangesOutliveTheOthersSaves)
{
    ProgramScenario program;
    const auto a = program.makeShow("A.omb");
    const auto b = program.makeShow("B.omb");
    const auto c = program.makeShow("C.omb");
    const auto d = program.makeShow("D.omb");
    const auto file = program.home.settingsFile();
    const auto list = [](std::initializer_list<juce::File> shows)
    {
        juce::StringArray paths;
        for (const auto& show : shows)
            paths.add(show.getFullPathName());
        return paths.joinIntoString("\n");
    };
    program.start(a);
    ASSERT_EQ(program.openShowPath(), a.getFullPathName());
    // ombra's open reaches the file a few seconds later.
    ASSERT_TRUE(program.runUntil([&] { return storedValue(file, "lastShow") == a.getFullPathName(); }));

    const auto playerRead = program.home.root.getChildFile("player-read");
    const auto colourSaved = program.home.root.getChildFile("colour-saved");
    const auto playerSaved = program.home.root.getChildFile("player-saved");
    const auto ombraOpened = program.home.root.getChildFile("ombra-opened");
    juce::String output;
    std::thread player(
        [&]
        {
            output = runOnOwnDisplay(R"sh(
                settings=$4
                saved() { grep -q "name=\"lastShow\" val=\"$1\"" "$settings"; }
                "$0" "$1" & pid=$!
                player=$(shown "^Ombra Show Player$")
                echo "player:${player:+shown}"
                touch "$2"
                for i in $(seq 1200); do [ -e "$3" ] && break; sleep 0.1; done
                # The player's own save, after its open.
                for i in $(seq 600); do saved "$1" && break; sleep 0.1; done
                saved "$1" && echo "player:saved"
                touch "$5"
                for i in $(seq 1800); do [ -e "$6" ] && break; sleep 0.1; done
                # `ombra-player C.omb`, a Yes to closing the show should it ask.
                "$0" "$7"
                for i in $(seq 1800); do
                    saved "$7" && break
                    box=$(xdotool search --onlyvisible --name "^Close current OMBRA show" | head -n 1)
                    [ -n "$box" ] && answered "$box" Return
                    sleep 0.1
                done
                saved "$7" && echo "player:opened"
                kill $pid
                ended $pid
            )sh",
                                     TestPaths::playerProgram,
                                     {b.getFullPathName(), playerRead.getFullPathName(),
                                      colourSaved.getFullPathName(), file.getFullPathName(),
                                      playerSaved.getFullPathName(), ombraOpened.getFullPathName(),
                                      c.getFullPathName()});
        });
    const bool read = program.runUntil([&] { return playerRead.exists(); }, 200000);
    // The colour row of the General page writes the colour so.
    const juce::String colour((juce::int32)0xff2080c0u);
    if (read)
    {
        settingsProps().setValue("guiColour", colour);
        program.runUntil([&] { return storedValue(file, "guiColour") == colour; });
    }
    colourSaved.create();
    const bool playerSavedB = read && program.runUntil([&] { return playerSaved.exists(); }, 200000);
    juce::String afterPlayersSave, afterOmbrasOpen;
    if (playerSavedB)
    {
        afterPlayersSave = storedValue(file, "recentShows");
        // `ombra D.omb`: its open reaches the file a few seconds later.
        if (program.secondLaunch(d) &&
            program.runUntil([&] { return program.openShowPath() == d.getFullPathName(); }))
            program.runUntil([&] { return storedValue(file, "lastShow") == d.getFullPathName(); });
        afterOmbrasOpen = storedValue(file, "recentShows");
    }
    ombraOpened.create();
    player.join();
    ASSERT_TRUE(read) << output;
    EXPECT_TRUE(output.contains("player:shown")) << output;
    EXPECT_TRUE(output.contains("player:saved")) << output;
    EXPECT_TRUE(output.contains("player:opened")) << output;
    EXPECT_EQ(storedValue(file, "guiColour"), colour);
    EXPECT_EQ(afterPlayersSave, list({b, a}));
    EXPECT_EQ(afterOmbrasOpen, list({d, b, a}));
    EXPECT_EQ(storedValue(file, "lastShow"), c.getFullPathName());
    EXPECT_EQ(storedValue(file, "recentShows"), list({c, d, b, a}));

    // ombra saves again: the player's show stays the one opened last.
    settingsProps().setValue("guiContrast", "1.2");
    ASSERT_TRUE(program.runUntil([&] { return storedValue(file, "guiContrast") == "1.2"; }));
    EXPECT_EQ(storedValue(file, "guiColour"), colour);
    EXPECT_EQ(storedValue(file, "lastShow"), c.getFullPathName());
    EXPECT_EQ(storedValue(file, "recentShows"), list({c, d, b, a}));
}
