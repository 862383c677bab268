#include "app/ProgramCommandContext.h"
#include "commandline/CommandExecution.h"
#include "commandline/CommandState.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "fixtures/FixtureProxyFactory.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"
#include "windows/DevicesWindow.h"

#include <benchmark/benchmark.h>

// A new show in a throw-away folder with `count` generic dimmers patched, devices 1
// to `count`, one per engine channel.
static juce::File showOfDimmers(int count)
{
    const auto folder = uniqueTempFolder("ombra-cli-bench");
    folder.createDirectory();
    auto* db = TalvoDatabase::getInstance();
    ShowSchema::createNewShow(folder.getChildFile("Bench.omb"));
    db->startTransaction();
    for (int d = 1; d <= count; ++d)
        db->execQuery("INSERT INTO PatchedFixtures(FixtureModeID, CustomName, DmxUniverse, DmxChannel, "
                      "DeviceNumber) VALUES(-1, ?, ?, ?, ?)",
                      {"Dim" + juce::String(d), (d - 1) / 512, (d - 1) % 512, d});
    db->endTransaction();
    return folder;
}

// "1/4096 @ 50" on a show of 4,096 generic dimmers, one per engine channel, with the
// Device Browser and the programmer open: the line selects every device, and the
// level goes into the programmer's layer and is recorded in its look.
static void BM_ParseAndExecuteFullRangeLevel(benchmark::State& st)
{
    PromptsAnsweredBy prompts([](const PromptRequest&) { return 0; });
    const auto folder = showOfDimmers(4096);
    FixtureProxyFactory::getInstance()->initialiseFactory();
    {
        auto* devices = new DevicesWindow();
        auto* programmer = new ProgrammerWindow(-1);
        ProgramCommandContext context;
        CommandState state(context);
        CommandExecution execution(context, state, *DmxEngine::instance(), folder);
        for (auto _ : st)
            benchmark::DoNotOptimize(execution.execute("1/4096 @ 50"));
        auto* layer = programmer->getPanel().getProgrammerLayer();
        if (layer == nullptr || layer->getChannelVal(4095) != 127)
            st.SkipWithError("the level did not reach the last dimmer");
        delete programmer;
        delete devices;
    }
    DevicesWindow::deleteHighlightLayer(); // a layer of the engine
    FixtureProxyFactory::deleteInstance();
    DmxEngine::deleteInstance();
    TalvoDatabase::deleteInstance();
    folder.deleteRecursively();
}
BENCHMARK(BM_ParseAndExecuteFullRangeLevel)->Unit(benchmark::kMillisecond);

// A paste into the command line of a show of 1,000 dimmers, with the Device Browser
// open: ranges of 50 devices, every device once per round, for 9 KB (47 rounds,
// 47,000 entries) times `range(0)`. The parse must grow with the paste and its
// selection no faster than they do: compare 1 and 4.
static void BM_ParsePastedDeviceRanges(benchmark::State& st)
{
    PromptsAnsweredBy prompts([](const PromptRequest&) { return 0; });
    const auto folder = showOfDimmers(1000);
    FixtureProxyFactory::getInstance()->initialiseFactory();
    juce::StringArray ranges;
    for (int d = 1; d <= 1000; d += 50)
        ranges.add(juce::String(d) + "/" + juce::String(d + 49));
    const auto round = ranges.joinIntoString(" + ");
    const int rounds = 47 * (int)st.range(0);
    juce::StringArray paste;
    for (int i = 0; i < rounds; ++i)
        paste.add(round);
    const auto line = paste.joinIntoString(" + ");
    {
        auto* devices = new DevicesWindow();
        ProgramCommandContext context;
        CommandState state(context);
        for (auto _ : st)
            benchmark::DoNotOptimize(state.parseLine(line));
        if (state.deviceNumbers.size() != (size_t)(1000 * rounds))
            st.SkipWithError("the paste did not select what it names");
        delete devices;
    }
    st.SetBytesProcessed((int64_t)st.iterations() * line.length());
    DevicesWindow::deleteHighlightLayer();
    FixtureProxyFactory::deleteInstance();
    DmxEngine::deleteInstance();
    TalvoDatabase::deleteInstance();
    folder.deleteRecursively();
}
BENCHMARK(BM_ParsePastedDeviceRanges)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The parse alone (the Device Browser closed) of a paste of whole-show ranges,
// "1/1000 + 1/1000 + ...", on a show of 1,000 dimmers: 1,000 ranges (9 KB, a million
// entries) times `range(0)`. Compare 1 and 4.
static void BM_ParsePastedWholeShowRanges(benchmark::State& st)
{
    PromptsAnsweredBy prompts([](const PromptRequest&) { return 0; });
    const auto folder = showOfDimmers(1000);
    const int ranges = 1000 * (int)st.range(0);
    juce::StringArray paste;
    for (int i = 0; i < ranges; ++i)
        paste.add("1/1000");
    const auto line = paste.joinIntoString(" + ");
    {
        ProgramCommandContext context;
        CommandState state(context);
        for (auto _ : st)
            benchmark::DoNotOptimize(state.parseLine(line));
        if (state.deviceNumbers.size() != (size_t)(1000 * ranges))
            st.SkipWithError("the paste did not select what it names");
    }
    st.SetBytesProcessed((int64_t)st.iterations() * line.length());
    TalvoDatabase::deleteInstance();
    folder.deleteRecursively();
}
BENCHMARK(BM_ParsePastedWholeShowRanges)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
