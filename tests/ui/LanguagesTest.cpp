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

// Start-up (by the name in the settings) and the Language menu (by the listed file)
// find the same files: nested ones too, and through a link only a regular file that
// lies inside the folder.
TEST_F(LanguagesTest, StartUpAndTheMenuFollowOneListingRule)
{
    const juce::String text = "language: Testish\n\"Keyboard\" = \"Tastiera\"\n";
    languages.getChildFile("sub/Nested.language").create();
    languages.getChildFile("sub/Nested.language").replaceWithText(text);
    const auto outside = home.root.getChildFile("elsewhere");
    outside.getChildFile("Outside.language").create();
    outside.getChildFile("Outside.language").replaceWithText(text);
    outside.getChildFile("Hidden.language").replaceWithText(text);
    const auto link = [&](const juce::File& target, const juce::String& name)
    { ASSERT_TRUE(target.createSymbolicLink(languages.getChildFile(name), true)); };
    link(outside.getChildFile("Outside.language"), "Linked.language");
    link(outside, "LinkedFolder");
    link(languages.getChildFile("sub/Nested.language"), "Inside.language");
    link(languages.getChildFile("sub"), "Folder.language"); // a folder is no language file

    juce::StringArray listed;
    for (const auto& f : Languages::getLanguageFiles())
        listed.add(f.getFileNameWithoutExtension());
    listed.sort(false);
    EXPECT_EQ(listed, juce::StringArray({"Inside", "Nested"}));

    const struct
    {
        const char* name;
        const char* path; // below the folder
        const char* keyboard;
    } cases[] = {
        {"Nested", "sub/Nested.language", "Tastiera"}, {"Inside", "Inside.language", "Tastiera"},
        {"Linked", "Linked.language", "Keyboard"},     {"Hidden", "LinkedFolder/Hidden.language", "Keyboard"},
        {"Folder", "Folder.language", "Keyboard"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // As start-up loads the setting, and as the menu loads the file.
        Languages::loadTranslation(c.name);
        EXPECT_EQ(juce::translate("Keyboard"), c.keyboard);
        juce::LocalisedStrings::setCurrentMappings(nullptr);
        Languages::loadTranslationFile(languages.getChildFile(c.path));
        EXPECT_EQ(juce::translate("Keyboard"), c.keyboard);
        juce::LocalisedStrings::setCurrentMappings(nullptr);
    }
}

// Many lines: a file of up to maxLines lines loads whole (JUCE's own reader took
// minutes for a few hundred thousand), one of more is refused with a console line;
// a text given twice takes its last translation, and bytes that are not UTF-8 spoil
// only their own line.
TEST_F(LanguagesTest, ManyLinesLoadWholeAndTooManyAreRefused)
{
    const auto lines = [](int count)
    {
        juce::MemoryOutputStream text;
        text << "language: Many\n";
        for (int i = 1; i < count; ++i)
            text << "\"k" << juce::String(i).paddedLeft('0', 7) << "\" = \"v" << i << "\"\n";
        return text.toString();
    };
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* key;
        const char* translation; // null: the file is refused
    };
    const auto block = [](const juce::String& text)
    { return juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()); };
    Case cases[] = {
        {"as many lines as the bound", block(lines(Languages::maxLines)), "k0009999", "v9999"},
        {"one line more", block(lines(Languages::maxLines + 1)), "k0000001", nullptr},
        {"60,000 lines", block(lines(60000)), "k0000001", nullptr},
        {"a text given twice", block("\"Keyboard\" = \"Erste\"\n\"Keyboard\" = \"Zweite\"\n"), "Keyboard",
         "Zweite"},
        {"not UTF-8", {}, "MIDI", "Midi!"},
    };
    const char broken[] = "\"Keyboard\" = \"Tast\xfc\xa0iera\"\n\"MIDI\" = \"Midi!\"\n\"\xc3\" = \"x\"\n";
    cases[4].bytes = juce::MemoryBlock(broken, sizeof(broken) - 1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = languages.getChildFile("Many.language");
        ASSERT_TRUE(file.replaceWithData(c.bytes.getData(), c.bytes.getSize()));
        takePendingConsoleText();
        Languages::loadTranslationFile(file);
        const auto console = takePendingConsoleText();
        EXPECT_EQ(juce::translate(c.key), c.translation != nullptr ? c.translation : c.key);
        EXPECT_EQ(console.contains("holds more than 10000 lines; it was not loaded"),
                  c.translation == nullptr)
            << console;
        juce::LocalisedStrings::setCurrentMappings(nullptr);
    }
}

// The header: JUCE's reader tidied its whole list of country codes again for each
// "countries:" line, so 9,990 such lines kept the program from its window for minutes.
// The last language line names the language, and the codes are read once each, as
// many as there are countries; the translations below them load as before.
TEST_F(LanguagesTest, HeaderLinesAreReadOnceEachAndBounded)
{
    const auto header = [](int lines, int codesPerLine)
    {
        juce::MemoryOutputStream text;
        text << "language: First\n";
        for (int i = 0; i < lines; ++i)
        {
            text << "countries:";
            for (int j = 0; j < codesPerLine; ++j)
                text << " c" << i << "x" << j;
            text << "\n";
        }
        text << "language: Many\n\"Keyboard\" = \"Tastiera\"\n";
        return text.toString();
    };
    const struct
    {
        const char* name;
        juce::String text;
        const char* lastCode; // the last one kept
    } cases[] = {
        {"9,990 countries lines (3 MB)", header(9990, 40), "c6x15"},
        {"one countries line of more codes than there are countries", header(1, 1000), "c0x255"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = languages.getChildFile("Many.language");
        ASSERT_TRUE(file.replaceWithText(c.text));
        Languages::loadTranslationFile(file);
        const auto* mappings = juce::LocalisedStrings::getCurrentMappings();
        ASSERT_NE(mappings, nullptr);
        EXPECT_EQ(mappings->getLanguageName(), "Many");
        ASSERT_EQ(mappings->getCountryCodes().size(), Languages::maxCountryCodes);
        EXPECT_EQ(mappings->getCountryCodes()[0], "c0x0");
        EXPECT_EQ(mappings->getCountryCodes()[Languages::maxCountryCodes - 1], c.lastCode);
        EXPECT_EQ(juce::translate("Keyboard"), "Tastiera");
    }

    // A header of a few lines reads as JUCE reads it.
    const juce::String few = "language: A\ncountries: de at\n  countries:   ch \"li x\"\nlanguage: Deutsch\n";
    ASSERT_TRUE(languages.getChildFile("Few.language").replaceWithText(few));
    Languages::loadTranslationFile(languages.getChildFile("Few.language"));
    const juce::LocalisedStrings reference(few, false);
    EXPECT_EQ(juce::LocalisedStrings::getCurrentMappings()->getLanguageName(), reference.getLanguageName());
    EXPECT_EQ(juce::LocalisedStrings::getCurrentMappings()->getCountryCodes(), reference.getCountryCodes());
}
