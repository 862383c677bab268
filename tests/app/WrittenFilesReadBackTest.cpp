#include "app/RecentShows.h"
#include "base/AppPaths.h"
#include "base/PathAlias.h"
#include "base/TermMsg.h"
#include "base/XmlChecks.h"
#include "support/ShellTestSupport.h"
#include "ui/StoredSettings.h"

#include <gtest/gtest.h>

#include <functional>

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
