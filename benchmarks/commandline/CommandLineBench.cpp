#include "commandline/CommandExecution.h"
#include "commandline/CommandState.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "fixtures/FixtureProxyFactory.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>

namespace
{
// The program's command context with the Device Browser closed: the line's own
// devices take the level.
struct ClosedBrowser : CommandContext
{
    std::vector<uint32_t> inUse;
    void setPrompt(const juce::String&) override {}
    std::optional<int> findGroupByName(const juce::String&) override { return std::nullopt; }
    std::optional<int> findGroupByNumber(int) override { return std::nullopt; }
    bool findLookByName(const juce::String&, bool) override { return false; }
    bool findLookByNumber(int, bool) override { return false; }
    bool findCuelistByName(const juce::String&) override { return false; }
    bool findCuelistByNumber(int) override { return false; }
    std::vector<uint32_t> deviceNumbersInUse() override { return inUse; }
    void selectDevicesByGroup(int) override {}
    void selectDevicesByNumber(const std::vector<uint32_t>&) override {}
    void queueKey(const TalvoEventKbd&) override {}
    bool isDeviceBrowserOpen() override { return false; }
    std::vector<uint32_t> selectedDeviceNumbers() override { return {}; }
    void clearSelectedDevices() override {}
    void setHighlight(bool) override {}
    void clearHighlightMode() override {}
    void openPatchWindow() override {}
    void patchDimmer(int, int, int) override {}
    void libraryChanged() override {}
};
} // namespace

// "1/4096 @ 50" on a show of 4,096 generic dimmers, one per engine channel.
static void BM_ParseAndExecuteFullRangeLevel(benchmark::State& st)
{
    PromptsAnsweredBy prompts([](const PromptRequest&) { return 0; });
    const auto folder = uniqueTempFolder("ombra-cli-bench");
    folder.createDirectory();
    auto* db = TalvoDatabase::getInstance();
    ShowSchema::createNewShow(folder.getChildFile("Bench.omb"));
    ClosedBrowser context;
    db->startTransaction();
    for (int d = 1; d <= 4096; ++d)
    {
        db->execQuery("INSERT INTO PatchedFixtures(FixtureModeID, CustomName, DmxUniverse, DmxChannel, "
                      "DeviceNumber) VALUES(-1, ?, ?, ?, ?)",
                      {"Dim" + juce::String(d), (d - 1) / 512, (d - 1) % 512, d});
        context.inUse.push_back((uint32_t)d);
    }
    db->endTransaction();
    FixtureProxyFactory::getInstance()->initialiseFactory();
    {
        CommandState state(context);
        CommandExecution execution(context, state, *DmxEngine::instance(), folder);
        for (auto _ : st)
            benchmark::DoNotOptimize(execution.execute("1/4096 @ 50"));
        if (execution.getLevelLayer() == nullptr || execution.getLevelLayer()->getChannelVal(4095) != 127)
            st.SkipWithError("the level did not reach the last dimmer");
    }
    FixtureProxyFactory::deleteInstance();
    DmxEngine::deleteInstance();
    TalvoDatabase::deleteInstance();
    folder.deleteRecursively();
}
BENCHMARK(BM_ParseAndExecuteFullRangeLevel)->Unit(benchmark::kMillisecond);
