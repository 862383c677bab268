#include "ui/Languages.h"
#include "base/TermMsg.h"
#include "support/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
class LanguagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::LocalisedStrings::setCurrentMappings(nullptr);
        languages = home.supportFolder().getChildFile("Languages");
        languages.createDirectory();
        takePendingConsoleText();
    }
    void TearDown() override
    {
        juce::LocalisedStrings::setCurrentMappings(nullptr);
        Languages::initGUI();
    }
    TempShellHome home;
    juce::File languages;
};
} // namespace

TEST_F(LanguagesTest, UntranslatedTablesAndLogLine)
{
    Languages::loadTranslation({});
    Languages::initGUI();
    Languages::initGUI(); // refilled, not appended
    ASSERT_EQ(TalvoTriggerSourceNames.size(), 10);
    ASSERT_EQ(TalvoActionNames.size(), 21);
    EXPECT_EQ(TalvoTriggerSourceNames[0], "Source undefined");
    EXPECT_EQ(TalvoTriggerSourceNames[7], "Encoder Wing");
    EXPECT_EQ(TalvoTriggerSourceNames[9], "Key Wing");
    EXPECT_EQ(TalvoActionNames[2], "Switch focus to main window (cmd line)");
    EXPECT_EQ(TalvoActionNames[17], "Show Control: SET TEMPO (60-187 BPM)");
    EXPECT_EQ(TalvoActionNames[20], "DMX Output: CANCEL DIRECT CONTROL");
    EXPECT_EQ(takePendingConsoleText(), "Language set to English\nLanguage set to English\n");
}

TEST_F(LanguagesTest, PartialTranslationAndMissingFile)
{
    languages.getChildFile("Testish.language")
        .replaceWithText("language: Testish\ncountries: xx\n\n\"Keyboard\" = \"Tastiera\"\n"
                         "\"Language set to\" = \"Lingua:\"\n");
    Languages::loadTranslation("Testish");
    Languages::initGUI();
    EXPECT_EQ(TalvoTriggerSourceNames[1], "Tastiera");
    EXPECT_EQ(TalvoTriggerSourceNames[2], "MIDI");
    EXPECT_EQ(TalvoActionNames[3], "Show/hide library window");
    EXPECT_EQ(takePendingConsoleText(), "Lingua: Testish\n");

    // "English" names a file that does not exist: everything stays untranslated.
    Languages::loadTranslation("English");
    Languages::initGUI();
    EXPECT_EQ(TalvoTriggerSourceNames[1], "Keyboard");
    EXPECT_EQ(juce::translate("Keyboard"), "Keyboard");
}

TEST_F(LanguagesTest, LinesCutOffBeforeTheirTranslationAreLeftOut)
{
    // Lines that stop inside or right after the text to translate; JUCE's reader
    // searched past their end for the translation's quotes (an ASan build reports the
    // read). The complete lines around them still translate.
    languages.getChildFile("Cut.language")
        .replaceWithText("language: Cut\n\"Keyboard\" = \"Tastiera\"\n\"Cut off\n\"Alone\"\n"
                         "\"Ends\" = \n  \"Escaped\\\"\n\"\"\n\"MIDI\" = \"Midi!\"\n"
                         "\"Open\" = \"Aperto\n");
    Languages::loadTranslation("Cut");
    EXPECT_EQ(juce::translate("Keyboard"), "Tastiera");
    EXPECT_EQ(juce::translate("MIDI"), "Midi!");
    // A translation whose closing quote is missing runs to the line's end, as before.
    EXPECT_EQ(juce::translate("Open"), "Aperto");
    for (const char* untranslated : {"Cut off", "Alone", "Ends", "Escaped\""})
        EXPECT_EQ(juce::translate(untranslated), untranslated);
}

TEST_F(LanguagesTest, LanguageFilesAreFoundBelowTheFolder)
{
    languages.getChildFile("Deutsch.language").replaceWithText("language: Deutsch\n");
    languages.getChildFile("More/Nested/Francais.language").create();
    languages.getChildFile("Old.language.bak").replaceWithText("x");
    languages.getChildFile("readme.txt").replaceWithText("x");

    juce::StringArray names;
    for (const auto& f : Languages::getLanguageFiles())
        names.add(f.getFileNameWithoutExtension());
    names.sort(false);
    EXPECT_EQ(names, juce::StringArray({"Deutsch", "Francais"}));

    languages.deleteRecursively();
    EXPECT_TRUE(Languages::getLanguageFiles().isEmpty());
}

// The language name comes from the settings file and the file from the user's
// folder: only a regular file of bounded size inside the folder is read, and a
// fifo is not even opened (opening one waits for a writer).
TEST_F(LanguagesTest, OnlyBoundedRegularFilesInsideTheFolderAreRead)
{
    const juce::String text = "language: Testish\n\n\"Keyboard\" = \"Tastiera\"\n";
    languages.getChildFile("Testish.language").replaceWithText(text);
    auto big = text;
    while (big.length() <= Languages::maxFileBytes)
        big += big;
    languages.getChildFile("Big.language").replaceWithText(big);
    home.supportFolder().getChildFile("Outside.language").replaceWithText(text);
    ASSERT_EQ(::mkfifo(languages.getChildFile("Fifo.language").getFullPathName().toRawUTF8(), 0600), 0);

    struct Case
    {
        const char* name;
        const char* keyboard;
    };
    const Case cases[] = {
        {"Testish", "Tastiera"},
        {"Big", "Keyboard"},
        {"../Outside", "Keyboard"},
        {"Fifo", "Keyboard"},
    };
    for (const auto& c : cases)
    {
        std::atomic<bool> done{false};
        std::thread loader(
            [&]
            {
                Languages::loadTranslation(c.name);
                done = true;
            });
        for (int i = 0; i < 500 && !done; ++i)
            juce::Thread::sleep(10);
        if (!done) // let a reader blocked on the fifo go
            if (const int fd = ::open(languages.getChildFile("Fifo.language").getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_NONBLOCK);
                fd >= 0)
                ::close(fd);
        loader.join();
        EXPECT_TRUE(done) << c.name;
        EXPECT_EQ(juce::translate("Keyboard"), c.keyboard) << c.name;
    }
}
