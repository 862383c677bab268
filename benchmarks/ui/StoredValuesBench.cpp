#include "app/RecentShows.h"
#include "base/AppPaths.h"
#include "database/ThingModel.h"
#include "preferences/GeneralSettings.h"
#include "ui/StoredSettings.h"

#include "BenchShowFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

// The recent-shows list read from a settings file of 18,500 and 74,000 lines (1 MB;
// each show opening and File menu took seconds): only the first ten lines are read.
static void BM_RecentShowsParse(benchmark::State& st)
{
    juce::MemoryOutputStream text;
    for (int i = 0; i < (int)st.range(0); ++i)
        text << "/shows/" << i << ".omb\n";
    const auto stored = text.toString();
    for (auto _ : st)
        benchmark::DoNotOptimize(RecentShows::withShowAtFront(stored, "/shows/new.omb"));
    st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_RecentShowsParse)->Arg(18500)->Arg(74000)->Unit(benchmark::kMicrosecond);

// The general page's settings of a show whose OSC address row holds 1 MB and 4 MB
// (the page took seconds and hundreds of MB to show it): read, and cut to what is sent.
static void BM_GeneralSettingsOscAddress(benchmark::State& st)
{
    BenchShowFolder show("ombra-general-settings-bench");
    ThingModel().saveThings("OscOutAdd", {"127.0.0.1" + juce::String::repeatedString("x", (int)st.range(0))});
    for (auto _ : st)
        benchmark::DoNotOptimize(GeneralSettings::read(24.0, {12.0f, 16.0f, 16.0f}).oscOutAddress.length());
    st.SetBytesProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_GeneralSettingsOscAddress)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// A value set while the program runs passes the settings file's gate: a window-state
// text and a key-mapping XML of 4 KB and 16 KB.
static void BM_SettingsValueGate(benchmark::State& st)
{
    const auto value = "<KEYMAPPINGS>" +
                       juce::String::repeatedString("<MAPPING commandId=\"200a\" key=\"ctrl + T\"/>",
                                                    (int)st.range(0) / 44) +
                       "</KEYMAPPINGS>";
    for (auto _ : st)
        benchmark::DoNotOptimize(StoredSettings::storableValue(value));
    st.SetBytesProcessed(st.iterations() * value.getNumBytesAsUTF8());
}
BENCHMARK(BM_SettingsValueGate)->Arg(4096)->Arg(16384)->Unit(benchmark::kMicrosecond);

namespace
{
// A settings file of the given text, in a settings folder of its own for the benchmark.
class BenchSettingsFile
{
public:
    explicit BenchSettingsFile(const juce::MemoryOutputStream& text)
        : config(juce::File::createTempFile("ombra-settings-bench")), text(text.getMemoryBlock())
    {
        config.createDirectory();
        if (const char* set = std::getenv("XDG_CONFIG_HOME"))
            before = set;
        setenv("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1);
        AppPaths::settingsFile().getParentDirectory().createDirectory();
    }
    ~BenchSettingsFile()
    {
        StoredSettings::deleteInstance();
        if (before.isEmpty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", before.toRawUTF8(), 1);
        config.deleteRecursively();
    }
    // The settings as the next start finds them: the file written again, read anew.
    void startAgain() const
    {
        StoredSettings::deleteInstance();
        AppPaths::settingsFile().replaceWithData(text.getData(), text.getSize());
    }
    // Times the start's read of the file, each time from the file as written.
    void timeStarts(benchmark::State& st) const
    {
        for (auto _ : st)
        {
            st.PauseTiming();
            startAgain();
            st.ResumeTiming();
            benchmark::DoNotOptimize(settingsProps().getAllProperties().size());
        }
        st.SetBytesProcessed(st.iterations() * (int64_t)text.getSize());
    }

    const juce::File config;
    const juce::MemoryBlock text;
    juce::String before;
};
} // namespace

// The settings file read at start when its recent-shows value holds 4,000 and 16,000
// shows (80 KB and 330 KB, each line break a character reference): the framework's
// reader copied the value once per reference, so the cost grew with its square; the
// value, too long to keep, is now left out before the reader sees it.
static void BM_SettingsFileWithALongValue(benchmark::State& st)
{
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
         << "  <VALUE name=\"lastShow\" val=\"/shows/Club.omb\"/>\n  <VALUE name=\"recentShows\" val=\"";
    for (int i = 0; i < (int)st.range(0); ++i)
        text << "/shows/" << i << ".omb&#10;";
    text << "\"/>\n</PROPERTIES>\n";
    BenchSettingsFile(text).timeStarts(st);
}
BENCHMARK(BM_SettingsFileWithALongValue)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The settings file's gate at its bounds (1 MB, 2,000 entries): 1,999 settings of
// ~500 bytes put through it at start, once read (arg 0), and one value set while the
// program runs, every other value known from before (arg 1).
static void BM_SettingsGateAtItsBounds(benchmark::State& st)
{
    const auto value = juce::String::repeatedString("v", 470);
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
    for (int i = 0; i < StoredSettings::maxEntries - 1; ++i)
        text << "  <VALUE name=\"bench." << i << "\" val=\"" << value << "\"/>\n";
    text << "</PROPERTIES>\n";
    const BenchSettingsFile file(text);
    if (st.range(0) == 0)
    {
        file.timeStarts(st);
        return;
    }
    file.startAgain();
    auto& props = settingsProps();
    int n = 0;
    for (auto _ : st)
        props.setValue("bench.0", juce::String(++n));
    if (props.getAllProperties().size() != StoredSettings::maxEntries - 1)
        st.SkipWithError("the gate left settings out");
    st.SetBytesProcessed(st.iterations() * (int64_t)file.text.getSize());
}
BENCHMARK(BM_SettingsGateAtItsBounds)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
