/*
 * Measures how long a Python effect script takes to load and run on a group of 100 devices, from a
 * temporary show database to values in an engine layer. The engine gets its devices from
 * ProxySource, which builds a four-channel proxy for each request, and the finished values are
 * read back from the target layer. Show, group and macro folder are set up before the timed loop
 * and removed once context, layer and engine are destroyed.
 */
#include "base/BuildPaths.h"
#include <benchmark/benchmark.h>

#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngineLayer.h"
#include "fixtures/FixtureProxy.h"
#include "scripting/FixtureScriptDevice.h"
#include "scripting/PythonEngine.h"
#include "scripting/ScriptContext.h"
#include "support/TestSupport.h"

namespace
{
FixtureChannelRow row(const char* name, int number, int category, int subcategory)
{
    FixtureChannelRow r;
    r.channelName = name;
    r.channelOffset = number - 1;
    r.maxVal = 255;
    r.isContinuous = 1;
    r.category = category;
    r.subcategory = subcategory;
    return r;
}

// Real fixture proxies (dimmer and RGB, four channels each) in place of a patched show;
// the factory lookup is the only step left out.
class ProxySource : public ScriptDeviceSource
{
public:
    std::unique_ptr<ScriptDevice> deviceFor(unsigned number) override
    {
        // Device numbers start at 1, four channels each: device 100 starts at 396, device 129 at
        // 512, which is universe 1, channel 0. As 4 divides 512, no device straddles two
        // universes.
        const int start = (int)((number - 1) * 4);
        // The source owns the proxies through pointers, so one handed out by reference keeps its
        // address when the vector grows.
        proxies.push_back(std::make_unique<FixtureProxy>(
            start / 512, start % 512, 1, "", (int)number,
            std::vector<FixtureChannelRow>{row("Dim", 1, 7, 0), row("R", 2, 2, 1), row("G", 3, 2, 2),
                                           row("B", 4, 2, 3)}));
        return std::make_unique<FixtureScriptDevice>(*proxies.back());
    }
    std::vector<std::unique_ptr<FixtureProxy>> proxies;
};

// Declaration run plus value run of the shipped dimmer-and-colour effect on a group of
// 100 devices, as the effect panel does it while a slider is dragged.
void BM_EffectRoundTrip100Devices(benchmark::State& state)
{
    const juce::File root = uniqueTempFolder("ombra-bench");
    const juce::File macros = root.getChildFile("Macros");
    macros.getChildFile("Colour").createDirectory();
    juce::File(BuildPaths::dataFolder)
        .getChildFile("Macros/Colour/Dimmer and Colour.py")
        .copyFileTo(macros.getChildFile("Colour/Dimmer and Colour.py"));

    auto* db = TalvoDatabase::getInstance();
    ShowSchema::createNewShow(root.getChildFile("Bench.omb"));
    db->startTransaction();
    db->execQuery("INSERT INTO Groups(IsLibraryGroup, Name) VALUES(0,'')");
    const int group = db->lastInsertId();
    for (int i = 0; i < 100; ++i)
        db->execQuery("INSERT INTO GroupDevices(GroupID, DeviceNumber, OrderInGroup) VALUES(?,?,?)",
                      {group, i + 1, i});
    db->endTransaction();

    {
        PythonEngine engine(macros);
        engine.setDeviceSource(std::make_unique<ProxySource>());
        DmxEngineLayer target(nullptr);
        {
            ScriptContext context(engine, &target);
            int step = 0;
            for (auto _ : state)
            {
                context.loadScript(0, "/Colour/Dimmer and Colour.py", group);
                // The 100 iterations send 0.00 to 0.99 once each, so successive runs differ in
                // level.
                const juce::String level(juce::String((step++ % 100) / 100.0f));
                context.runScript(0, {"", level, "255:128:0"}, group, {});
            }
        }
        // Channel 2 is device 1's green and channel 399 device 100's blue, so 255:128:0 must give
        // 128 and 0 at both ends of the group.
        if (target.getChannelVal(2) != 128 || target.getChannelVal(99 * 4 + 3) != 0)
            state.SkipWithError("the effect did not write the colour");
    }
    TalvoDatabase::deleteInstance();
    root.deleteRecursively();
}
BENCHMARK(BM_EffectRoundTrip100Devices)->Unit(benchmark::kMillisecond)->Iterations(100);
} // namespace
