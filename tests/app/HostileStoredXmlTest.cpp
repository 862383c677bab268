#include "app/AppCommands.h"
#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/RecentShows.h"
#include "app/TalvoProApp.h"
#include "base/XmlChecks.h"
#include "support/ProgramScenario.h"
#include "ui/Languages.h"
#include "ui/StoredSettings.h"

#include <gtest/gtest.h>

namespace
{
std::string repeated(const std::string& piece, int times)
{
    return juce::String::repeatedString(juce::String(piece), times).toStdString();
}

std::string settingsFileWith(const std::string& values)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
           "  <VALUE name=\"bgImageDir\" val=\"/shows/plans\"/>\n" +
           values + "</PROPERTIES>\n";
}

// A value holding this XML as text, escaped as JUCE writes it.
std::string escapedValue(const std::string& key, const std::string& xml)
{
    std::string escaped;
    for (const char c : xml)
        escaped += c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return "  <VALUE name=\"" + key + "\" val=\"" + escaped + "\"/>\n";
}
} // namespace

// The settings file both programs read at start: whatever it holds, the program comes
// up. A value too deep for JUCE's reader (which recursed until the stack ran out, at
// every start) is left out with a console line; a file too large, too deep or of too
// many settings is set aside with a console line and the program starts without it.
TEST(HostileStoredXml, TheProgramStartsWhateverTheSettingsFileHolds)
{
    enum class Outcome
    {
        kept,
        valueLeftOut,
        setAside,
    };
    const struct
    {
        const char* name;
        std::string file;
        Outcome outcome;
    } cases[] = {
        {"a value nested 100,000 deep", settingsFileWith(escapedValue("someKey", repeated("<a>", 100000))),
         Outcome::valueLeftOut},
        {"a value nested just past the bound",
         settingsFileWith(escapedValue("someKey", repeated("<a>", StoredSettings::maxValueDepth + 1))),
         Outcome::valueLeftOut},
        {"a value nested at the bound",
         settingsFileWith(escapedValue("someKey", repeated("<a>", StoredSettings::maxValueDepth) +
                                                      repeated("</a>", StoredSettings::maxValueDepth))),
         Outcome::kept},
        // Written back as elements two levels below the root, it would leave a file the
        // next start sets aside whole.
        {"a value nested as deep as the file may be",
         settingsFileWith(
             escapedValue("someKey", repeated("<a>", maxXmlDepth) + repeated("</a>", maxXmlDepth))),
         Outcome::valueLeftOut},
        {"the file nested 100,000 deep",
         settingsFileWith("  <VALUE name=\"someKey\">" + repeated("<a>", 100000) + "\n"), Outcome::setAside},
        {"the file past the size bound",
         settingsFileWith(escapedValue("someKey", std::string(maxXmlBytes, 'x'))), Outcome::setAside},
        {"as many settings as the bound",
         settingsFileWith(repeated("  <VALUE name=\"k\" val=\"v\"/>\n", 1998)), Outcome::kept},
        {"more settings than the bound",
         settingsFileWith(repeated("  <VALUE name=\"k\" val=\"v\"/>\n", 30000)), Outcome::setAside},
        {"not UTF-8", settingsFileWith("  <VALUE name=\"someKey\" val=\"B\xfc\xa0hne\"/>\n"), Outcome::kept},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProgramScenario program;
        const auto file = program.home.settingsFile();
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(file.replaceWithData(c.file.data(), c.file.size()));
        program.start();
        ASSERT_NE(mainWindow, nullptr);
        const auto console = ProgramScenario::consoleText();
        const auto aside = file.getSiblingFile("Ombra.settings.unreadable");
        EXPECT_EQ(settingsProps().getValue("bgImageDir"),
                  c.outcome == Outcome::setAside ? "" : "/shows/plans");
        EXPECT_EQ(aside.existsAsFile(), c.outcome == Outcome::setAside);
        EXPECT_EQ(console.contains("The settings file could not be read; it was set aside as " +
                                   aside.getFullPathName()),
                  c.outcome == Outcome::setAside)
            << console;
        EXPECT_EQ(console.contains("A setting that could not be read was left out: someKey"),
                  c.outcome == Outcome::valueLeftOut)
            << console;
        if (c.outcome == Outcome::valueLeftOut)
            EXPECT_FALSE(settingsProps().containsKey("someKey"));
    }
}

// A show's stored audio and MIDI set-up (Things row "AudioMidiSettings") is read at
// every open, by both programs: a row nested 30,000 deep ended them by signal 11.
// Every row opens the show; the set-up is used only when JUCE may read it.
TEST(HostileStoredXml, EveryShowOpensWhateverItsAudioSetUpHolds)
{
    const struct
    {
        const char* name;
        std::string sqlValue; // an SQL expression
        bool player;
    } cases[] = {
        {"nested 30,000 deep", "'" + repeated("<a>", 30000) + "'", false},
        {"nested 30,000 deep, in the player", "'" + repeated("<a>", 30000) + "'", true},
        {"nested just past the bound", "'" + repeated("<a>", maxXmlDepth + 1) + "'", false},
        {"nested at the bound", "'" + repeated("<a>", maxXmlDepth) + repeated("</a>", maxXmlDepth) + "'",
         false},
        {"many entries", "'<DEVICESETUP>" + repeated("<MIDIINPUT name=\"x\"/>", 5000) + "</DEVICESETUP>'",
         false},
        {"past the size bound", "'<DEVICESETUP x=\"" + std::string(maxXmlBytes, 'x') + "\"/>'", false},
        {"not UTF-8", "CAST(X'3C4445564943455345545550BCFF2F3E' AS TEXT)", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProgramScenario program;
        const auto show = program.makeShow("Show.omb");
        ProgramScenario::execOn(show, "INSERT INTO Things(Name, Value) VALUES('AudioMidiSettings', " +
                                          c.sqlValue + ")");
        if (c.player)
            program.startPlayerOn(show);
        else
            program.start(show);
        EXPECT_EQ(program.openShowPath(), show.getFullPathName()) << ProgramScenario::consoleText();
        EXPECT_TRUE(program.dmx.waitForChannel(1, 0));
    }
}

// Values the program stores while it runs, through its own writers: the Language menu
// stores the chosen file's name, a show's opening its path. JUCE's writer looped for
// ever on a value holding a processing instruction (3 s after the choice), and the next
// start cut such markup out of a path. The path is stored so that the program goes on
// and the next start reads it back; a language name the file would keep only without
// its markup matches no file at the next start, so it is not chosen at all.
TEST(HostileStoredXml, ValuesStoredWhileRunningAreReadBackAtTheNextStart)
{
    ProgramScenario program;
    const auto folder = program.home.root.getChildFile("<b><?x?>c");
    ASSERT_TRUE(folder.createDirectory());
    const auto show = folder.getChildFile("A.omb");
    ASSERT_TRUE(program.makeShow("A.omb").moveFileTo(show));
    const auto language = program.home.supportFolder().getChildFile("Languages/<a><?x?>y.language");
    ASSERT_TRUE(language.create());
    ASSERT_TRUE(language.replaceWithText("language: Odd\n\"File\" = \"Datei\"\n"));
    program.start(show);
    ASSERT_EQ(program.openShowPath(), show.getFullPathName()) << ProgramScenario::consoleText();

    const int index = Languages::getLanguageFiles().indexOf(language);
    ASSERT_GE(index, 0);
    const auto languageBefore = settingsProps().getValue("language", "<absent>");
    program.app().menuItemSelected(AppCommands::firstLanguageItem + index, 1);
    EXPECT_EQ(TRANS("File"), "File");
    if (settingsProps().getValue("language", "<absent>") != languageBefore)
    {
        // As it stands it would hang the writer.
        ADD_FAILURE() << settingsProps().getValue("language");
        settingsProps().removeValue("language");
    }
    EXPECT_TRUE(ProgramScenario::consoleText().contains("was not chosen: <a><?x?>y"));
    // The delayed write runs, and the message loop comes back from it.
    EXPECT_FALSE(program.runUntil([] { return false; }, 3500));

    StoredSettings::writeAndDelete(); // and read at the next start
    EXPECT_EQ(settingsProps().getValue("language", "<absent>"), languageBefore);
    EXPECT_EQ(settingsProps().getValue("lastShow"), show.getFullPathName());
    EXPECT_EQ(RecentShows::parse(settingsProps().getValue("recentShows")),
              juce::StringArray(show.getFullPathName()));
}
