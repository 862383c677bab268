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
// `ombra` is the real program in this process, the player a real process of its own.
TEST(TwoProgramsSettings, EachProgramsChangesOutliveTheOthersSaves)
{
    ProgramScenario program;
    const auto a = program.makeShow("A.omb");
    const auto b = program.makeShow("B.omb");
    const auto file = program.home.settingsFile();
    program.start(a);
    ASSERT_EQ(program.openShowPath(), a.getFullPathName());
    // ombra's open reaches the file a few seconds later.
    ASSERT_TRUE(program.runUntil([&] { return storedValue(file, "lastShow") == a.getFullPathName(); }));

    const auto playerRead = program.home.root.getChildFile("player-read");
    const auto colourSaved = program.home.root.getChildFile("colour-saved");
    juce::String output;
    std::thread player(
        [&]
        {
            output = runOnOwnDisplay(R"sh(
                "$0" "$1" & pid=$!
                player=$(shown "^Ombra Show Player$")
                echo "player:${player:+shown}"
                touch "$2"
                for i in $(seq 1200); do [ -e "$3" ] && break; sleep 0.1; done
                # The player's own save, after its open.
                for i in $(seq 600); do grep -q "name=\"lastShow\" val=\"$1\"" "$4" && break; sleep 0.1; done
                grep -q "name=\"lastShow\" val=\"$1\"" "$4" && echo "player:saved"
                kill $pid
                ended $pid
            )sh",
                                     TestPaths::playerProgram,
                                     {b.getFullPathName(), playerRead.getFullPathName(),
                                      colourSaved.getFullPathName(), file.getFullPathName()});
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
    player.join();
    ASSERT_TRUE(read) << output;
    EXPECT_TRUE(output.contains("player:shown")) << output;
    EXPECT_TRUE(output.contains("player:saved")) << output;
    EXPECT_EQ(storedValue(file, "guiColour"), colour);
    EXPECT_EQ(storedValue(file, "lastShow"), b.getFullPathName());
    EXPECT_EQ(storedValue(file, "recentShows"), b.getFullPathName() + "\n" + a.getFullPathName());

    // ombra saves again: the player's show stays the one opened last.
    settingsProps().setValue("guiContrast", "1.2");
    ASSERT_TRUE(program.runUntil([&] { return storedValue(file, "guiContrast") == "1.2"; }));
    EXPECT_EQ(storedValue(file, "guiColour"), colour);
    EXPECT_EQ(storedValue(file, "lastShow"), b.getFullPathName());
    EXPECT_EQ(storedValue(file, "recentShows"), b.getFullPathName() + "\n" + a.getFullPathName());
}
