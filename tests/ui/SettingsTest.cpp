#include "base/AppPaths.h"
#include "base/RegularFile.h"
#include "support/FifoWatch.h"
#include "support/OrdinaryUser.h"
#include "support/ShellTestSupport.h"
#include "support/UnwritablePath.h"
#include "ui/CommandManager.h"
#include "ui/StoredSettings.h"

#include <gtest/gtest.h>

#include <iostream>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// One command with a default key, so a changed mapping differs from the defaults.
class OneCommandTarget : public juce::ApplicationCommandTarget
{
public:
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& c) override { c.add(0x200A); }
    void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo("Reset window layout...", "Position all windows", "General", 0);
        info.addDefaultKeypress('r', juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier);
    }
    bool perform(const InvocationInfo&) override { return true; }
};

std::unique_ptr<juce::XmlElement> readSettingsXml(const juce::File& file)
{
    return juce::XmlDocument::parse(file);
}

juce::String valueOf(const juce::XmlElement& xml, const juce::String& key)
{
    for (auto* e : xml.getChildWithTagNameIterator("VALUE"))
        if (e->getStringAttribute("name") == key)
            return e->getStringAttribute("val");
    return "<absent>";
}
} // namespace

TEST(AppPaths, EnvironmentDecidesTheFolders)
{
    TempShellHome home;
    EXPECT_EQ(AppPaths::supportFolder(), home.supportFolder());
    EXPECT_EQ(AppPaths::settingsFile(), home.settingsFile());
    unsetenv("OMBRA_SUPPORT_DIR");
    EXPECT_EQ(AppPaths::supportFolder(), home.root.getChildFile(".local/share/Ombra"));
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(AppPaths::supportFolder(), home.root.getChildFile(".local/share/Ombra"));
    EXPECT_EQ(AppPaths::settingsFile(), home.root.getChildFile(".config/Ombra/Ombra.settings"));
}

TEST(AppPaths, SupportFolderGetsMissingFilesAndKeepsTheUsers)
{
    TempShellHome home;
    const auto shipped = home.root.getChildFile("shipped");
    shipped.getChildFile("Languages/Deutsch.language").create();
    shipped.getChildFile("Languages/Deutsch.language").replaceWithText("shipped");
    shipped.getChildFile("Macros/System/Startup.py").create();
    shipped.getChildFile("splash.png").replaceWithText("png");

    const auto support = home.supportFolder();
    support.getChildFile("Languages").createDirectory();
    support.getChildFile("Languages/Deutsch.language").replaceWithText("user's own");

    EXPECT_EQ(AppPaths::copyMissingFiles(shipped, support), 2);
    EXPECT_EQ(support.getChildFile("Languages/Deutsch.language").loadFileAsString(), "user's own");
    EXPECT_TRUE(support.getChildFile("Macros/System/Startup.py").existsAsFile());
    EXPECT_EQ(support.getChildFile("splash.png").loadFileAsString(), "png");
    EXPECT_EQ(AppPaths::copyMissingFiles(shipped, support), 0);
    EXPECT_EQ(AppPaths::copyMissingFiles(home.root.getChildFile("nothing"), support), 0);

    // The real shipped data reaches a new support folder.
    AppPaths::populateSupportFolder();
    EXPECT_TRUE(support.getChildFile("Languages/Deutsch.language").existsAsFile());
}

TEST(StoredSettings, FirstFlushWritesDefaultsInThePropertiesXmlFormat)
{
    TempShellHome home;
    auto* settings = StoredSettings::getInstance();
    EXPECT_TRUE(settings->recentFiles.getNumFiles() == 0);
    ASSERT_EQ(settings->swatchColours.size(), 24);
    EXPECT_EQ(settings->swatchColours[0], juce::Colour(0u));
    EXPECT_TRUE(settingsProps().getValue("lastShow").isEmpty());
    EXPECT_TRUE(settingsProps().getValue("language").isEmpty());

    settings->swatchColours.set(3, juce::Colour(0xff00a0ffu));
    settings->swatchColours.set(4, juce::Colour(0x0000000fu));
    settingsProps().setValue("lastShow", "/shows/Club.omb");
    StoredSettings::writeAndDelete();
    EXPECT_EQ(StoredSettings::getInstanceWithoutCreating(), nullptr);

    auto xml = readSettingsXml(home.settingsFile());
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("PROPERTIES"));
    EXPECT_EQ(valueOf(*xml, "recentFiles"), "");
    EXPECT_EQ(valueOf(*xml, "lastShow"), "/shows/Club.omb");
    EXPECT_EQ(valueOf(*xml, "swatchColour0"), "0");
    EXPECT_EQ(valueOf(*xml, "swatchColour3"), "ff00a0ff");
    EXPECT_EQ(valueOf(*xml, "swatchColour4"), "f");
    EXPECT_EQ(valueOf(*xml, "swatchColour23"), "0");
    EXPECT_EQ(valueOf(*xml, "swatchColour24"), "<absent>");
    EXPECT_EQ(valueOf(*xml, "keyMappings"), "<absent>");

    // Read back by the next start.
    EXPECT_EQ(StoredSettings::getInstance()->swatchColours[3], juce::Colour(0xff00a0ffu));
    EXPECT_EQ(settingsProps().getValue("lastShow"), "/shows/Club.omb");
}

TEST(StoredSettings, ChangedKeyMappingsAndMissingRecentFiles)
{
    TempShellHome home;
    const auto existing = home.root.getChildFile("a.omb");
    existing.replaceWithText("x");
    const auto gone = home.root.getChildFile("gone.omb");
    home.settingsFile().getParentDirectory().createDirectory();
    juce::PropertiesFile seed(home.settingsFile(), StoredSettings::fileOptions());
    seed.setValue("recentFiles", existing.getFullPathName() + "\n" + gone.getFullPathName());
    seed.setValue("recentShows", gone.getFullPathName());
    seed.saveIfNeeded();

    juce::ApplicationCommandManager manager;
    OneCommandTarget target;
    manager.registerAllCommandsForTarget(&target);
    manager.getKeyMappings()->addKeyPress(0x200A,
                                          juce::KeyPress('t', juce::ModifierKeys::commandModifier, 0));
    commandManager = &manager;

    auto* settings = StoredSettings::getInstance();
    EXPECT_EQ(settings->recentFiles.getNumFiles(), 1);
    EXPECT_EQ(settings->recentFiles.getFile(0), existing);
    EXPECT_EQ(settingsProps().getValue("recentShows"), gone.getFullPathName()); // left alone
    StoredSettings::writeAndDelete();
    commandManager = nullptr;

    auto xml = readSettingsXml(home.settingsFile());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(valueOf(*xml, "recentFiles"), existing.getFullPathName());
    // A value that is XML itself is kept as a child element of its VALUE.
    juce::PropertiesFile reread(home.settingsFile(), StoredSettings::fileOptions());
    auto mappings = reread.getXmlValue("keyMappings");
    ASSERT_NE(mappings, nullptr);
    EXPECT_TRUE(mappings->hasTagName("KEYMAPPINGS"));
    EXPECT_NE(mappings->getChildByName("MAPPING"), nullptr);
}

TEST(StoredSettings, ChangeJustBeforeTheEndReachesTheFile)
{
    TempShellHome home;
    settingsProps().setValue("guiContrast", "1.8");
    StoredSettings::writeAndDelete(); // well inside the 3 s save delay
    juce::PropertiesFile reread(home.settingsFile(), StoredSettings::fileOptions());
    EXPECT_EQ(reread.getValue("guiContrast"), "1.8");
}

// A settings file kept elsewhere behind a link (a folder of the user's own settings
// files): what the program saves reaches the file the link leads to, and the link
// stays. Replaced by a file of its own, the link's file would keep the old settings.
TEST(StoredSettings, ASettingsFileBehindALinkIsWrittenWhereTheLinkLeads)
{
    TempShellHome home;
    const auto kept = home.root.getChildFile("kept/Ombra.settings");
    ASSERT_TRUE(kept.getParentDirectory().createDirectory());
    {
        juce::PropertiesFile written(kept, StoredSettings::fileOptions());
        written.setValue("guiContrast", "1.2");
        ASSERT_TRUE(written.saveIfNeeded());
    }
    const auto file = home.settingsFile();
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(kept.createSymbolicLink(file, true));

    EXPECT_EQ(settingsProps().getValue("guiContrast"), "1.2");
    settingsProps().setValue("guiContrast", "1.8");
    StoredSettings::writeAndDelete();
    EXPECT_TRUE(file.isSymbolicLink());
    juce::PropertiesFile reread(kept, StoredSettings::fileOptions());
    EXPECT_EQ(reread.getValue("guiContrast"), "1.8");
}

// A settings file that can't be written (its folder made read-only while the program
// runs) keeps what the program had not yet saved only if the operator hears of it: the
// console says so once, and the file is left as it was.
TEST(StoredSettings, SettingsThatCannotBeWrittenAreToldNotLostSilently)
{
    TempShellHome home;
    const auto file = home.settingsFile();
    settingsProps().setValue("guiContrast", "1.2");
    StoredSettings::writeAndDelete();
    ASSERT_TRUE(file.existsAsFile());
    const auto before = file.loadFileAsString();

    EXPECT_EQ(settingsProps().getValue("guiContrast"), "1.2");
    UnwritablePath lock(file.getParentDirectory());
    if (!lock.works())
    {
        std::cout << "[ SKIPPED ] the folder can't be made unwritable here\n";
        StoredSettings::writeAndDelete();
        return;
    }
    takePendingConsoleText();
    settingsProps().setValue("guiContrast", "1.8");
    StoredSettings::writeAndDelete();
    const auto said = takePendingConsoleText();
    int lines = 0;
    for (const auto& line : juce::StringArray::fromLines(said))
        lines +=
            line.startsWith("Error: the settings could not be saved to " + file.getFullPathName()) ? 1 : 0;
    EXPECT_EQ(lines, 1) << said;
    EXPECT_EQ(file.loadFileAsString(), before);
}

// A settings file another program or a hand wrote can hold markup the program never
// writes. JUCE's reader loops for ever on text after a processing instruction inside
// an element and recurses without end on an entity that names itself: that markup is
// dropped before the file is read (and from values JUCE parses as XML when it writes
// the file), and every whole setting is kept.
TEST(StoredSettings, MarkupTheProgramNeverWritesIsDroppedAndTheSettingsKept)
{
    struct Case
    {
        const char* name;
        const char* between; // what stands between the two settings
        const char* prolog;  // after the header
    };
    const Case cases[] = {
        {"a processing instruction before text", "  x<?pi?>y\n", ""},
        {"an entity that names itself", "  <VALUE name=\"bgImageDir\" val=\"&a;\"/>\n",
         "<!DOCTYPE PROPERTIES [<!ENTITY a \"x&a;\">]>\n"},
        {"a processing instruction in a value that reads as XML",
         "  <VALUE name=\"bgImageDir\" val=\"&lt;a&gt;x&lt;?pi?&gt;y&lt;/a&gt;\"/>\n", ""},
        {"an entity that names itself in a value that reads as XML",
         "  <VALUE name=\"bgImageDir\" val=\"&lt;!DOCTYPE a [&lt;!ENTITY a "
         "&quot;x&amp;a;&quot;&gt;]&gt;&lt;a&gt;&amp;a;&lt;/a&gt;\"/>\n",
         ""},
        {"broken UTF-8", "  <VALUE name=\"bgImageDir\" val=\"/tmp/B\xfc\xa0hne\"/>\n", ""},
        // JUCE's one-line writer, reading these back, wrote a null line break and crashed.
        {"an element after text holding an element, in a value stored as XML",
         "  <VALUE name=\"bgImageDir\"><a>x<b><c/></b></a></VALUE>\n", ""},
        {"the same value stored as text, stored as XML once written",
         "  <VALUE name=\"bgImageDir\" val=\"&lt;a&gt;x&lt;b&gt;&lt;c/&gt;&lt;/b&gt;&lt;/a&gt;\"/>\n", ""},
    };
    for (const auto& c : cases)
    {
        TempShellHome home;
        const auto text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + c.prolog +
                          "<PROPERTIES>\n  <VALUE name=\"lastShow\" val=\"/shows/Club.omb\"/>\n" + c.between +
                          "  <VALUE name=\"language\" val=\"German\"/>\n</PROPERTIES>\n";
        home.settingsFile().getParentDirectory().createDirectory();
        ASSERT_TRUE(home.settingsFile().replaceWithData(text.data(), text.size()));
        EXPECT_EQ(settingsProps().getValue("lastShow"), "/shows/Club.omb") << c.name;
        EXPECT_EQ(settingsProps().getValue("language"), "German") << c.name;
        // Written back (a value parsing as XML is parsed again then) and read again.
        settingsProps().setValue("written", 1);
        StoredSettings::writeAndDelete();
        EXPECT_EQ(settingsProps().getValue("lastShow"), "/shows/Club.omb") << c.name;
        EXPECT_EQ(settingsProps().getValue("language"), "German") << c.name;
        StoredSettings::deleteInstance();
    }
}

// The settings file is read before any window: something in its place that is no
// regular file (a fifo waits for a writer, a device never ends) is set aside without
// being opened, and the program starts from no settings and writes a new file.
TEST(StoredSettings, SomethingOtherThanARegularFileIsSetAsideUnopened)
{
    for (const juce::String kind : {"a fifo", "a link to a fifo", "a folder", "a link to /dev/zero",
                                    "a fifo in a folder that can't be written"})
    {
        SCOPED_TRACE(kind);
        TempShellHome home;
        const auto file = home.settingsFile();
        file.getParentDirectory().createDirectory();
        std::unique_ptr<FifoWatch> fifo;
        if (kind.startsWith("a fifo"))
            fifo = std::make_unique<FifoWatch>(file);
        else if (kind == "a link to a fifo")
        {
            fifo = std::make_unique<FifoWatch>(home.root.getChildFile("pipe"));
            ASSERT_TRUE(fifo->fifo.createSymbolicLink(file, true));
        }
        else if (kind == "a folder")
            ASSERT_TRUE(file.createDirectory());
        else
            ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(file, true));
        if (fifo != nullptr)
            ASSERT_TRUE(fifo->made);
        // Where it can't be set aside the program runs without a settings file.
        const bool locked = kind.endsWith("can't be written");
        std::unique_ptr<UnwritablePath> lock;
        if (locked)
        {
            lock = std::make_unique<UnwritablePath>(file.getParentDirectory());
            if (!lock->works())
            {
                std::cout << "[ skipped row ] " << kind << ": the folder can't be made unwritable here\n";
                continue;
            }
        }

        EXPECT_TRUE(settingsProps().getValue("lastShow").isEmpty());
        if (fifo != nullptr)
            EXPECT_FALSE(fifo->openedForReading);
        settingsProps().setValue("lastShow", "/shows/Club.omb");
        StoredSettings::writeAndDelete();
        EXPECT_EQ(RegularFile::isRegular(file), !locked); // a fifo left where it was
        EXPECT_EQ(file.getSiblingFile("Ombra.settings.unreadable").exists(), !locked);
        EXPECT_EQ(settingsProps().getValue("lastShow"), locked ? "" : "/shows/Club.omb");
        if (fifo != nullptr)
            EXPECT_FALSE(fifo->openedForReading);
        StoredSettings::writeAndDelete();
    }
}

// A value written while the program runs passes the gate the values read at start
// pass: JUCE parses a value again as XML when it writes the file, and the next start
// reads the file only within its bounds. A value that cannot be stored is left out
// with a console line, and the file keeps every other setting. Whether a value comes
// back as it was set is known beforehand (a language's name must).
TEST(StoredSettings, ValuesSetWhileRunningAreCheckedAsAtStart)
{
    // Elements holding elements this many levels deep (what the reader recurses for).
    const auto nested = [](int depth) {
        return juce::String::repeatedString("<a>", depth) + "<a/>" +
               juce::String::repeatedString("</a>", depth);
    };
    const struct
    {
        const char* name;
        const char* key;
        juce::String value;
        juce::String held;        // empty: left out
        juce::String reread = {}; // after the next start, when not `held`
    } cases[] = {
        {"a language named with a processing instruction", "language", "<a><?x?>y", "<a>y"},
        {"a value JUCE writes as an element and reads back in its own quotes", "language", "<a b='x'/>",
         "<a b='x'/>", "<a b=\"x\"/>"},
        {"a value JUCE writes as an element and reads back as it was", "language", "<a>y</a>", "<a>y</a>"},
        {"a language named in plain text", "language", "Deutsch", "Deutsch"},
        {"a path holding a processing instruction", "lastShow", "/shows/<?x?>/Club.omb",
         "/shows/<?x?>/Club.omb"},
        {"a value one level deeper than a value may be",
         "keyMappings",
         nested(StoredSettings::maxValueDepth + 1),
         {}},
        {"a value as deep as the file may be", "keyMappings", nested(maxXmlDepth), {}},
        {"a value past the size bound",
         "bgImageDir",
         juce::String::repeatedString("x", (int)StoredSettings::maxValueBytes + 1),
         {}},
        {"a value as large as the file may be",
         "bgImageDir",
         juce::String::repeatedString("x", (int)maxXmlBytes),
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempShellHome home;
        settingsProps().setValue("fileChooserDir", "/shows/plans");
        settingsProps().setValue("deepest", nested(StoredSettings::maxValueDepth));
        takePendingConsoleText();
        settingsProps().setValue(c.key, c.value);
        const auto console = takePendingConsoleText();
        const auto held = settingsProps().getValue(c.key, "<absent>");
        if (held != (c.held.isEmpty() ? "<absent>" : c.held))
        {
            // Written as it stands, it would hang the writer or spoil the file.
            ADD_FAILURE() << "held " << held.substring(0, 80);
            settingsProps().removeValue(c.key);
            continue;
        }
        EXPECT_EQ(console.contains("A setting that could not be stored was left out: " + juce::String(c.key)),
                  c.held.isEmpty())
            << console;

        StoredSettings::writeAndDelete(); // and read at the next start
        EXPECT_FALSE(home.settingsFile().getSiblingFile("Ombra.settings.unreadable").exists());
        const auto reread = settingsProps().getValue(c.key, "<absent>");
        EXPECT_EQ(reread, c.reread.isNotEmpty() ? c.reread : c.held.isEmpty() ? "<absent>" : c.held);
        // Known before it is set: a name is offered only when it comes back as it was.
        EXPECT_EQ(StoredSettings::keepsAsItIs(c.value), reread == c.value);
        EXPECT_EQ(settingsProps().getValue("fileChooserDir"), "/shows/plans");
        EXPECT_EQ(settingsProps().getValue("deepest"), nested(StoredSettings::maxValueDepth));
    }
}

namespace
{
// A value of `count` characters "é": 2 bytes each held, 6 ("&#233;") each in the file.
juce::String accented(int count)
{
    return juce::String::repeatedString(juce::String::charToString(0xe9), count);
}

juce::String keyOf(int i)
{
    return "big" + juce::String(i).paddedLeft('0', 3);
}
} // namespace

// What the program writes, its next start reads back whole: the file as written stays
// within every bound the start reads it in (its size, its number of settings, the
// length of one value as written), whether the values were set while running or read
// from a file another program wrote. What can't be held is left out, each with a
// console line, settings the program doesn't read before its own, and the rest is kept.
TEST(StoredSettings, TheFileAsWrittenIsReadBackWholeAtTheNextStart)
{
    // 1 MB holds 17 values of 10,000 "é" (60,000 bytes each as written), not 18.
    // Besides the values, the file holds "language" and "guiContrast", the program sets
    // "lastShow" and "recentShows" as it does on opening a show, and adds its 24
    // swatches and its recent files: 2,000 settings at most in all.
    const int others = 4 + StoredSettings::numSwatches + 1;
    const int most = StoredSettings::maxEntries;
    const struct
    {
        const char* name;
        bool fromFile; // else set while running
        int values;    // of `length` "é" each, or of ASCII when `fileBytes` is given
        int length;
        int held;      // of those values, the rest left out
        int entries;   // settings the next start reads
        int fileBytes; // the file's size, its last value padded to it
    } cases[] = {
        {"twenty values that grow threefold when written", false, 20, 10000, 17, 17 + others, 0},
        {"the same in a file of 400 KB another program wrote", true, 20, 10000, 17, 17 + others, 0},
        // 65,536 bytes as written at most: 10,922 references of 6 bytes.
        {"a value as long as one may be written", false, 1, 10922, 1, 1 + others, 0},
        {"a value one character longer", false, 1, 10923, 0, others, 0},
        {"the same read from a file", true, 1, 10923, 0, others, 0},
        {"as many settings as may be, the program's own among them", false, most - others, 1, most - others,
         most, 0},
        // The program's own settings are kept first, though they come last.
        {"more settings than may be", false, most, 1, most - others, most, 0},
        {"more settings than may be once the program's own are added, in a file", true, most - 3, 1,
         most - others, most, 0},
        {"a file of as many settings as may be", true, most - 2, 1, most - others, most, 0},
        // 76 bytes short of 1 MB: the program's own settings, some 1,500 bytes, take
        // the place of one of the 16 values of about 65,500 bytes.
        {"a file 76 bytes short of 1 MB", true, 16, 65500, 15, 15 + others, 1048500},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempShellHome home;
        std::vector<juce::String> values;
        for (int i = 0; i < c.values; ++i)
            values.push_back(c.fileBytes > 0 ? juce::String::repeatedString("x", c.length)
                                             : accented(c.length));
        if (c.fromFile)
        {
            // Written by hand: "é" stands in the file as its two UTF-8 bytes.
            std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                               "  <VALUE name=\"language\" val=\"Deutsch\"/>\n"
                               "  <VALUE name=\"guiContrast\" val=\"1.8\"/>\n";
            const auto entry = [](int i, const juce::String& value) {
                return "  <VALUE name=\"" + keyOf(i).toStdString() + "\" val=\"" + value.toStdString() +
                       "\"/>\n";
            };
            const std::string end = "</PROPERTIES>\n";
            for (int i = 0; i < c.values; ++i)
            {
                if (c.fileBytes > 0 && i == c.values - 1)
                {
                    const auto rest = (size_t)c.fileBytes - text.size() - end.size() - entry(i, {}).size();
                    ASSERT_LE(rest, StoredSettings::maxValueBytes);
                    values[(size_t)i] = juce::String::repeatedString("x", (int)rest);
                }
                text += entry(i, values[(size_t)i]);
            }
            text += end;
            home.settingsFile().getParentDirectory().createDirectory();
            ASSERT_TRUE(home.settingsFile().replaceWithData(text.data(), text.size()));
            ASSERT_LE(text.size(), maxXmlBytes);
            if (c.fileBytes > 0)
                ASSERT_EQ(text.size(), (size_t)c.fileBytes);
            takePendingConsoleText();
            settingsProps();
        }
        else
        {
            settingsProps().setValue("language", "Deutsch");
            settingsProps().setValue("guiContrast", "1.8");
            takePendingConsoleText();
            for (int i = 0; i < c.values; ++i)
                settingsProps().setValue(keyOf(i), values[(size_t)i]);
        }
        // A show is opened.
        settingsProps().setValue("lastShow", "/shows/Club.omb");
        settingsProps().setValue("recentShows", "/shows/Club.omb\n/shows/Bar.omb");
        StoredSettings::writeAndDelete(); // and read again at once
        const auto written = takePendingConsoleText();
        EXPECT_LE(home.settingsFile().getSize(), (juce::int64)maxXmlBytes);
        EXPECT_FALSE(written.contains("could not be read")) << written.substring(0, 300);

        // The next start, with the program's own reader.
        settingsProps();
        const auto reread = takePendingConsoleText();
        EXPECT_FALSE(home.settingsFile().getSiblingFile("Ombra.settings.unreadable").exists());
        EXPECT_FALSE(reread.contains("could not")) << reread.substring(0, 300);
        EXPECT_EQ(settingsProps().getValue("language"), "Deutsch");
        EXPECT_EQ(settingsProps().getValue("guiContrast"), "1.8");
        EXPECT_EQ(settingsProps().getValue("lastShow"), "/shows/Club.omb");
        EXPECT_EQ(settingsProps().getValue("recentShows"), "/shows/Club.omb\n/shows/Bar.omb");
        for (int i = 0; i < StoredSettings::numSwatches; ++i)
            EXPECT_TRUE(settingsProps().containsKey("swatchColour" + juce::String(i))) << i;
        int held = 0;
        for (int i = 0; i < c.values; ++i)
        {
            const auto value = settingsProps().getValue(keyOf(i), "<absent>");
            if (value == "<absent>")
                EXPECT_TRUE(written.contains("A setting that could not be stored was left out: " + keyOf(i)))
                    << keyOf(i);
            else if (value == values[(size_t)i])
                ++held;
            else
                ADD_FAILURE() << keyOf(i) << " came back changed";
        }
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(settingsProps().getAllProperties().size(), c.entries);
        StoredSettings::writeAndDelete();
    }
}

// A settings file the program can't read (the user's own at mode 000, or another
// user's, as after a run as root) holds settings all the same: the program says so,
// runs without it, and neither sets it aside nor writes over it. The same holds for
// a file read at start and made unreadable while the program runs: the save a few
// seconds after a change and the one at the end leave it as it is, and the console
// says so once; the program keeps what it read and what was set, and writes it at
// the first save that finds the file readable again.
TEST(StoredSettings, AFileThatCannotBeReadIsLeftAsItIs)
{
    enum class Unreadable
    {
        atStart,
        beforeTheEnd,       // the end's save is the next
        beforeTheTimedSave, // the save 3 s after a change, then the end's
        forAWhile           // for the save 3 s after a change, not for the end's
    };
    const struct
    {
        const char* name;
        bool ownFile; // else root's
        mode_t mode;
        Unreadable from;
    } cases[] = {
        {"the user's own file at mode 000", true, 0, Unreadable::atStart},
        {"another user's file", false, 0600, Unreadable::atStart},
        {"the user's own file made mode 000 before the end", true, 0, Unreadable::beforeTheEnd},
        {"the user's own file made mode 000 before a save after a change", true, 0,
         Unreadable::beforeTheTimedSave},
        {"the user's own file at mode 000 for a save after a change, then readable", true, 0,
         Unreadable::forAWhile},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!c.ownFile && geteuid() != 0)
        {
            std::cout << "[ skipped row ] " << c.name << ": only root can give a file to another user\n";
            continue;
        }
        TempShellHome home;
        ASSERT_TRUE(home.writeSettings({{"lastShow", "/shows/Club.omb"}, {"language", "Deutsch"}}));
        const auto file = home.settingsFile();
        juce::MemoryBlock before;
        ASSERT_TRUE(file.loadFileAsData(before));
        // The folder is the user's, who could set the file aside or replace it.
        ASSERT_EQ(
            chown(file.getParentDirectory().getFullPathName().toRawUTF8(), OrdinaryUser::id(), (gid_t)-1), 0);
        ASSERT_EQ(chown(file.getFullPathName().toRawUTF8(), c.ownFile ? OrdinaryUser::id() : 0, (gid_t)-1),
                  0);
        const bool atStart = c.from == Unreadable::atStart;
        ASSERT_EQ(chmod(file.getFullPathName().toRawUTF8(), atStart ? c.mode : 0600), 0);
        {
            SearchableAbove reachable(file);
            OrdinaryUser user;
            if (!user.works())
            {
                std::cout << "[ skipped row ] " << c.name << ": the tests can't act as another user here\n";
                continue;
            }
            takePendingConsoleText();
            const auto said = "The settings file " + file.getFullPathName() + " could not be read";
            if (atStart)
            {
                EXPECT_TRUE(settingsProps().getValue("lastShow").isEmpty());
                EXPECT_TRUE(takePendingConsoleText().contains(
                    said + "; it is left as it is and the settings are not saved"));
            }
            else
            {
                EXPECT_EQ(settingsProps().getValue("lastShow"), "/shows/Club.omb");
                EXPECT_FALSE(takePendingConsoleText().contains(said));
            }
            settingsProps().setValue("lastShow", "/shows/Other.omb");
            juce::String console;
            if (!atStart)
            {
                ASSERT_EQ(chmod(file.getFullPathName().toRawUTF8(), c.mode), 0);
                if (c.from != Unreadable::beforeTheEnd)
                {
                    juce::MessageManager::getInstance()->runDispatchLoopUntil(3500);
                    console = takePendingConsoleText();
                    EXPECT_TRUE(console.contains(said)) << console;
                    juce::MemoryBlock meanwhile;
                    ASSERT_EQ(chmod(file.getFullPathName().toRawUTF8(), 0600), 0);
                    ASSERT_TRUE(file.loadFileAsData(meanwhile));
                    EXPECT_TRUE(before == meanwhile);
                    if (c.from != Unreadable::forAWhile)
                        ASSERT_EQ(chmod(file.getFullPathName().toRawUTF8(), c.mode), 0);
                }
                EXPECT_EQ(settingsProps().getValue("lastShow"), "/shows/Other.omb");
                EXPECT_EQ(settingsProps().getValue("language"), "Deutsch");
            }
            StoredSettings::writeAndDelete();
            console += takePendingConsoleText();
            // Said once a run: at start (the end writes nothing here and reads nothing
            // again), or at the first save that finds the file so.
            if (atStart)
                EXPECT_FALSE(console.contains("could not be read")) << console;
            else
                EXPECT_TRUE(console.contains(said) && console.indexOf(said) == console.lastIndexOf(said))
                    << console;
            StoredSettings::deleteInstance();
        }
        // Left as it is, mode and all; then made readable again, by its owner, for the
        // reads below (an ordinary user running the tests can't read a file at mode 000).
        if (c.from != Unreadable::forAWhile)
        {
            struct stat info
            {
            };
            ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, c.mode);
        }
        ASSERT_EQ(chmod(file.getFullPathName().toRawUTF8(), 0600), 0);
        if (c.from == Unreadable::forAWhile)
        {
            const auto xml = readSettingsXml(file);
            ASSERT_NE(xml, nullptr);
            EXPECT_EQ(valueOf(*xml, "lastShow"), "/shows/Other.omb");
            EXPECT_EQ(valueOf(*xml, "language"), "Deutsch");
        }
        else
        {
            juce::MemoryBlock after;
            ASSERT_TRUE(file.loadFileAsData(after));
            EXPECT_TRUE(before == after);
        }
        EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    }
}
