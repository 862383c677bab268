#include "ui/Languages.h"
#include "base/TermMsg.h"
#include "support/ShellTestSupport.h"

#include <gtest/gtest.h>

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
