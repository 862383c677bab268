#include "ShowFileTestSupport.h"
#include "app/RecentShows.h"
#include "app/ShowFileOpener.h"
#include "base/AppPaths.h"
#include "base/BuildPaths.h"
#include "base/PathAlias.h"
#include "base/RegularFile.h"
#include "base/TermMsg.h"
#include "base/XmlChecks.h"
#include "database/ShowFileProbe.h"
#include "database/ShowSchema.h"
#include "fixtures/StarterFixtureLibrary.h"
#include "support/ScriptedPrompts.h"
#include "support/ShellTestSupport.h"
#include "ui/StoredSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace
{
// The settings file as another program's save leaves it while this one runs: `count` settings "otherNNNN"
// of `length` bytes each, and the language.
void writeOtherProgramsSettings(const TempShellHome& home, int count, int length)
{
    juce::XmlElement properties("PROPERTIES");
    const auto add = [&](const juce::String& key, const juce::String& text)
    {
        auto* value = properties.createNewChildElement("VALUE");
        value->setAttribute("name", key);
        value->setAttribute("val", text);
    };
    add("language", "Deutsch");
    for (int i = 0; i < count; ++i)
        add("other" + juce::String(i).paddedLeft('0', 4), juce::String::repeatedString("o", length));
    home.settingsFile().getParentDirectory().createDirectory();
    ASSERT_TRUE(properties.writeTo(home.settingsFile()));
}

// What the next start reads back of a settings file this program wrote: nothing set
// aside or left out at reading, every setting as written or said to be left out when
// written, the language kept. Empty when so.
juce::String settingsReadBack(const TempShellHome& home, const juce::String& writtenConsole,
                              const std::vector<std::pair<juce::String, juce::String>>& set)
{
    juce::String faults;
    if (home.settingsFile().getSize() > (juce::int64)maxXmlBytes)
        faults << "the file holds " << home.settingsFile().getSize() << " bytes; ";
    takePendingConsoleText();
    auto& props = settingsProps();
    const auto read = takePendingConsoleText();
    if (read.contains("could not") ||
        home.settingsFile().getSiblingFile("Ombra.settings.unreadable").exists())
        faults << "the next start did not read it whole: " << read.substring(0, 200) << "; ";
    if (props.getAllProperties().size() > StoredSettings::maxEntries)
        faults << props.getAllProperties().size() << " settings; ";
    if (props.getValue("language") != "Deutsch")
        faults << "the language is gone; ";
    for (const auto& [key, value] : set)
        if (const auto back = props.getValue(key, "<absent>"); back != value)
            if (back != "<absent>" || !writtenConsole.contains("could not be stored was left out: " + key))
                faults << key << " came back as " << back.substring(0, 20) << "; ";
    return faults;
}

// This program starts; another saves `others` settings of `length` bytes while it runs;
// this one sets `own` settings as long and saves: what the next start reads back.
juce::String twoProgramsSettingsReadBack(const TempShellHome& home, int others, int own, int length)
{
    settingsProps();
    writeOtherProgramsSettings(home, others, length);
    std::vector<std::pair<juce::String, juce::String>> set;
    for (int i = 0; i < own; ++i)
        set.push_back({"mine" + juce::String(i), juce::String::repeatedString("m", length)});
    for (const auto& [key, value] : set)
        settingsProps().setValue(key, value);
    takePendingConsoleText();
    StoredSettings::writeAndDelete();
    return settingsReadBack(home, takePendingConsoleText(), set);
}

// The recent shows after opening these in turn, saved and read back by the next start:
// the newest `held` of them.
juce::String recentShowsReadBack(const TempShellHome& home, const juce::StringArray& opened, int held)
{
    juce::String stored;
    for (const auto& path : opened)
        stored = RecentShows::withShowAtFront(stored, path);
    settingsProps().setValue("language", "Deutsch");
    settingsProps().setValue("recentShows", stored);
    takePendingConsoleText();
    StoredSettings::writeAndDelete();
    auto faults = settingsReadBack(home, takePendingConsoleText(), {{"recentShows", stored}});
    juce::StringArray newest;
    for (int i = opened.size(); --i >= 0 && newest.size() < held;)
        newest.add(opened[i]);
    const auto back = RecentShows::parse(settingsProps().getValue("recentShows"));
    if (back != newest)
        faults << "the list came back as " << back.size() << " entries; ";
    return faults;
}

// A path's alias in the runtime folder, read back as the path.
juce::String aliasReadBack(const std::string& path)
{
    const auto alias = PathAlias::textFor(path, AppPaths::runtimeFolder());
    return juce::String(alias == path ? "no alias was made; " : "") +
           (PathAlias::pathOf(alias, AppPaths::runtimeFolder()) == path ? "" : "read back otherwise; ");
}
} // namespace

// What the program writes is read back by the program's own reader at that reader's
// bounds: the settings file at its largest size and number of settings, also when two
// programs' settings meet in it; the recent shows at the longest paths and the most
// entries the list takes; a path's alias at the longest path a link holds.
TEST(WrittenFilesReadBack, EachWrittenFileIsReadBackByItsReaderAtItsBounds)
{
    const auto longPath = [](char fill, int bytes)
    {
        // "/" then folders of 200 bytes, the last one shorter, `bytes` in all.
        std::string path;
        while ((int)path.size() < bytes)
            path += "/" + std::string((size_t)std::min(200, bytes - (int)path.size() - 1), fill);
        return path;
    };
    const struct
    {
        const char* name;
        std::function<juce::String(const TempShellHome&)> writeAndReadBack; // what differs
    } cases[] = {
        {"settings: another program's 900 KB and this program's 300 KB, past the size bound",
         [](const TempShellHome& home) { return twoProgramsSettingsReadBack(home, 15, 5, 60000); }},
        {"settings: another program's 1,500 settings and this program's 1,000, past the count bound",
         [](const TempShellHome& home) { return twoProgramsSettingsReadBack(home, 1500, 1000, 1); }},
        {"recent shows: the most entries, each of the longest path a line takes",
         [longPath](const TempShellHome& home)
         {
             juce::StringArray opened;
             for (int i = 0; i < RecentShows::maxEntries; ++i)
                 opened.add(longPath((char)('a' + i), (int)RecentShows::maxPathBytes));
             return recentShowsReadBack(home, opened, RecentShows::maxEntries);
         }},
        // About 12,000 bytes each as written ("&#233;" for each "é"): five in a value of 64 KB.
        {"recent shows: the most entries, each of the longest path a line takes, of accented names",
         [](const TempShellHome& home)
         {
             juce::StringArray opened;
             for (int i = 0; i < RecentShows::maxEntries; ++i)
             {
                 juce::String path;
                 while (path.getNumBytesAsUTF8() + 201 <= RecentShows::maxPathBytes)
                     path << "/" << juce::String::repeatedString(juce::String::charToString(0xe9), 100);
                 opened.add(path + "/" + juce::String(i));
             }
             return recentShowsReadBack(home, opened, 5);
         }},
        {"path alias: the longest path a link holds, its name not UTF-8",
         [longPath](const TempShellHome&)
         {
             auto path = longPath('p', 4095);
             path.back() = '\xfc';
             return aliasReadBack(path);
         }},
        {"path alias: the longest path a link holds, a folder's name not UTF-8",
         [longPath](const TempShellHome&)
         {
             auto path = longPath('p', 4095);
             path[1] = '\xfc';
             return aliasReadBack(path);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TempShellHome home;
        EXPECT_EQ(c.writeAndReadBack(home), "");
    }
}

namespace
{
// `count` times the character, as text.
juce::String repeated(juce::juce_wchar c, int count)
{
    return juce::String::repeatedString(juce::String::charToString(c), count);
}

// The largest show an operator meets: 1,000 devices and 5,000 cues in 20 cuelists, every
// name as long as it is stored, accented.
void makeLargestShow(const juce::File& show)
{
    execOn(show, ShowSchema::NewShowScript);
    const auto name = "'" + repeated(0xe9, 45) + "'";
    execOn(show,
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<1000) "
           "INSERT INTO PatchedFixtures (FixtureModeID, CustomName, DmxUniverse, DmxChannel, DeviceNumber) "
           "SELECT 1, " +
               name +
               ", (i-1)/100+1, ((i-1)%100)*5+1, i FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<20) "
               "INSERT INTO Cuelists (Name) SELECT " +
               name +
               " FROM n;"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<5000) "
               "INSERT INTO Cues (CueID, CuelistID, LookID, NumberMajor, Name, Description) "
               "SELECT i, (i-1)%20+1, 0, i, " +
               name + ", '" + repeated(0x6f22, 100) + "' FROM n;");
}

// What the next open reads of a show: empty when it is a show whose devices, cues and
// names are those makeLargestShow wrote.
juce::String largestShowReadBack(const juce::File& show)
{
    if (ShowFileProbe::probe(show).kind != ShowFileProbe::Probe::Kind::show)
        return "the next open does not take it for a show; ";
    const auto counts = queryColumn(show, "SELECT (SELECT count(*) FROM PatchedFixtures) || ' ' || (SELECT "
                                          "count(*) FROM Cues) || ' ' || (SELECT count(*) FROM Cuelists)");
    if (counts != juce::StringArray("1000 5000 20"))
        return "it holds " + counts.joinIntoString(",") + "; ";
    const auto names =
        queryColumn(show, "SELECT DISTINCT CustomName FROM PatchedFixtures UNION "
                          "SELECT DISTINCT Name FROM Cues UNION SELECT DISTINCT Name FROM Cuelists");
    return names == juce::StringArray(repeated(0xe9, 45)) ? "" : "its names came back otherwise; ";
}

// The longest name of a show file whose journal, beside it, a folder can hold: 255 bytes
// less "-journal". Accented.
juce::String longestShowName(const juce::String& first)
{
    return first + repeated(0xe9, (247 - (int)first.getNumBytesAsUTF8() - 4) / 2) + ".omb";
}
} // namespace

// A show is written whole and read back by the next open at the largest show an operator
// meets and at the longest name a show takes: saved as another file ("Save show as..."),
// and kept as the backup an upgrade makes. Save As wrote the copy through a hidden file
// whose name was longer than a folder holds, and failed at names a show takes.
TEST(WrittenFilesReadBack, AShowIsReadBackAtTheLargestShowAndTheLongestName)
{
    TempFolder folder;
    const auto show = folder.getFile().getChildFile("Show.omb");
    makeLargestShow(show);
    ASSERT_EQ(largestShowReadBack(show), "");

    {
        SCOPED_TRACE("Save As");
        const auto target = folder.getFile().getChildFile(longestShowName("s"));
        ASSERT_EQ(target.getFileName().getNumBytesAsUTF8(), 247u);
        EXPECT_TRUE(ShowFileProbe::copyShow(show, target).ok);
        EXPECT_EQ(largestShowReadBack(target), "");
        // Only the copy is left beside the show.
        EXPECT_EQ(folder.getFile().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 2);
    }
    {
        SCOPED_TRACE("the backup an upgrade keeps");
        const auto old = folder.getFile().getChildFile(longestShowName("u"));
        ASSERT_TRUE(show.copyFileTo(old));
        execOn(old, "ALTER TABLE ShowControls DROP COLUMN Momentary; ALTER TABLE ShowControls DROP COLUMN "
                    "Override; UPDATE Things SET Value='10' WHERE Name='SchemaVersion';");
        juce::MemoryBlock before;
        ASSERT_TRUE(old.loadFileAsData(before));
        const auto backup = ShowFileProbe::backupFileFor(old);
        ScriptedPrompts prompts(0); // "Upgrade Show"
        FakeShowHost host(folder.getFile());
        EXPECT_TRUE(ShowFileOpener::open(old, host));
        for (const auto& r : prompts.requests())
            EXPECT_EQ(r.title, "Upgrade show") << r.text;
        EXPECT_EQ(host.opened, juce::StringArray(old.getFullPathName()));
        EXPECT_EQ(largestShowReadBack(old), "");
        juce::MemoryBlock kept;
        ASSERT_TRUE(backup.loadFileAsData(kept)) << backup.getFileName();
        EXPECT_TRUE(kept == before);
        EXPECT_EQ(ShowFileProbe::probe(backup).schemaVersion, 10);
    }
}

// The fixture library both programs keep in the support folder is made by whichever
// starts first with none there. Made by both at once, the one put in place last was
// put over the other's, which that program may already have imported fixtures into:
// the library the other program put there first is kept, as it is.
TEST(WrittenFilesReadBack, TheFixtureLibraryTheOtherProgramMadeFirstIsKept)
{
    TempFolder folder;
    const auto library = folder.getFile().getChildFile("support").getChildFile("Fixtures.omb");
    // While this program builds its library, the other puts its own in place and imports
    // into it: the starter script, with that done in the middle of it.
    const auto script = folder.getFile().getChildFile("starter.sql");
    ASSERT_TRUE(script.replaceWithText(
        starterFixtureSqlFile().loadFileAsString() + "\nATTACH DATABASE '" + library.getFullPathName() +
        "' AS other; CREATE TABLE other.Imported (Name text); INSERT INTO other.Imported "
        "VALUES ('imported by the other program'); DETACH DATABASE other;\n"));
    ASSERT_TRUE(library.getParentDirectory().createDirectory());
    EXPECT_FALSE(createStarterFixtureLibrary(library, script));
    EXPECT_EQ(queryColumn(library, "SELECT Name FROM Imported"),
              juce::StringArray("imported by the other program"));
    // Nothing of this program's build is left beside it.
    EXPECT_EQ(library.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

// A waveform cache both programs write at once (each draws the same audio file): each
// write puts a whole cache in place or leaves it as it was, whichever lands last is read
// back whole, and no write's new file is left beside it.
TEST(WrittenFilesReadBack, AFileTwoWritersReplaceAtOnceIsReadBackWhole)
{
    TempFolder folder;
    const auto cache = folder.getFile().getChildFile("tone.wav.ombra");
    const auto bytesOf = [](char fill, size_t size)
    {
        juce::MemoryBlock block(size);
        block.fillWith((juce::uint8)fill);
        return block;
    };
    const juce::MemoryBlock written[] = {bytesOf('a', 300000), bytesOf('b', 70000)};
    std::atomic<bool> go{false};
    std::vector<std::thread> writers;
    for (const auto& bytes : written)
        writers.emplace_back(
            [&]
            {
                while (!go)
                    std::this_thread::yield();
                for (int i = 0; i < 200; ++i)
                {
                    const bool placed = RegularFile::replaceBeside(cache, bytes);
                    juce::MemoryBlock back;
                    // Read back as the next open reads it: one writer's whole cache (or
                    // none yet, where neither write has landed).
                    // Through the one file opened, to its end (the framework's stream
                    // asks the path for the length, which the other writer may have
                    // replaced meanwhile).
                    bool read = false;
                    if (const int fd = ::open(cache.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
                        fd >= 0)
                    {
                        char buffer[65536];
                        for (ssize_t n; (n = ::read(fd, buffer, sizeof(buffer))) > 0;)
                            back.append(buffer, (size_t)n);
                        ::close(fd);
                        read = back.getSize() > 0;
                    }
                    if ((placed && !read) || (read && back != written[0] && back != written[1]))
                        ADD_FAILURE() << "read back " << back.getSize() << " bytes";
                }
            });
    go = true;
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(folder.getFile().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

// Every place in the program that writes a file (a call of the framework's or the
// system's that makes, writes, copies, moves or links one), counted per source file, and
// where what it writes is read back by its reader. A writer added, or moved to another
// file, fails here until its row says where it is read back.
TEST(WrittenFilesReadBack, EveryWriterInTheProgramHasARow)
{
    const char* const writerCalls[] = {
        "replaceWithText(",
        "replaceWithData(",
        "appendText(",
        "appendData(",
        "FileOutputStream",
        "TemporaryFile",
        "create()",
        "createDirectory()",
        "sqlite3_open",
        "VACUUM INTO",
        "sqlite3_backup_init",
        "fopen(",
        "O_CREAT",
        "copyFileTo(",
        "moveFileTo(",
        "std::rename(",
        "::symlink(",
        "::link(",
        "writeTo(",
        "replaceBeside(",
        "createBeside(",
        "moveWhereNothingIs(",
        "createSymbolicLink(",
    };
    const std::map<juce::String, std::pair<int, const char*>> rows = {
        {"app/AppCommands.cpp",
         {1, "a new show's file: AShowIsReadBackAtTheLargestShowAndTheLongestName (as SQLite writes it)"}},
        {"app/ShowFileOpener.cpp",
         {1, "the upgrade's backup: AShowIsReadBackAtTheLargestShowAndTheLongestName"}},
        {"base/AppPaths.cpp",
         {3, "the support folder and the shipped files copied into it: SupportFolderTest"}},
        {"base/PathAlias.cpp", {4, "a long path's link: EachWrittenFileIsReadBackByItsReaderAtItsBounds"}},
        {"base/RegularFile.cpp",
         {8, "the writes of the settings and the waveform caches, and the library's placing"}},
        {"base/RegularFile.h", {3, "(declarations)"}},
        {"base/SingleInstance.cpp",
         {2, "the lock file of the one running program: empty, locked, never read"}},
        {"commandline/CliPanel.cpp", {1, "the console's view: no file"}},
        {"commandline/ConsoleLogView.cpp", {2, "the console's view: no file"}},
        {"commandline/ConsoleLogView.h", {1, "the console's view: no file"}},
        {"cuelists/MediaCopy.cpp",
         {3, "media copies: TimelineDropTest.AFileOfTheLongestNameIsCopiedAndItsWaveformCached"}},
        {"cuelists/MediaFolder.cpp", {2, "the media folder and a copy into it: MediaFolder tests"}},
        {"cuelists/TimelineAudioEvent.cpp",
         {1, "waveform caches: TimelineTest.TheWaveformCacheAsWrittenIsReadBackWhole"}},
        {"database/CppSQLite3.cpp",
         {1, "the show and the library as SQLite writes them: AShowIsReadBack..."}},
        {"database/ShowFileProbe.cpp",
         {10, "Save As, and the probe's copies in memory and in a temporary folder"}},
        {"fixtures/StarterFixtureLibrary.cpp",
         {3, "the fixture library: TheFixtureLibraryTheOtherProgramMadeFirstIsKept"}},
        {"ui/FileChooserBox.cpp", {1, "a folder the operator makes in the chooser: no file"}},
        {"ui/StoredSettings.cpp", {5, "settings: EachWrittenFileIsReadBackByItsReaderAtItsBounds"}},
    };
    const auto source = juce::File(BuildPaths::dataFolder).getSiblingFile("source");
    ASSERT_TRUE(source.isDirectory());
    std::map<juce::String, int> found;
    for (const auto& entry : juce::RangedDirectoryIterator(source, true, "*.cpp;*.h", juce::File::findFiles))
    {
        int writers = 0;
        juce::StringArray lines;
        lines.addLines(entry.getFile().loadFileAsString());
        for (const auto& line : lines)
        {
            const auto text = line.trimStart();
            if (text.startsWith("//"))
                continue;
            for (const auto* call : writerCalls)
                for (int at = text.indexOf(call); at >= 0; at = text.indexOf(at + 1, call))
                    ++writers;
        }
        if (writers > 0)
            found[entry.getFile().getRelativePathFrom(source)] = writers;
    }
    for (const auto& [file, writers] : found)
    {
        const auto row = rows.find(file);
        if (row == rows.end())
            ADD_FAILURE() << file << " writes files (" << writers << " calls) and has no row";
        else
            EXPECT_EQ(writers, row->second.first) << file << ": " << row->second.second;
    }
    for (const auto& [file, row] : rows)
        EXPECT_TRUE(found.count(file) == 1) << file << " has a row but writes nothing now";
}
