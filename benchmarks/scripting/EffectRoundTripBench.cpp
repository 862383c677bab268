#include <benchmark/benchmark.h>

#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "scripting/PythonEngine.h"

#include <array>

namespace
{
// Stands in for a fixture proxy until the engine layer exists: a dimmer and an RGB
// attribute whose writes land in a plain channel array.
class ArrayDevice : public ScriptDevice
{
public:
    ArrayDevice(unsigned number, std::array<int, 4096>& out) : deviceNumber(number), channels(out)
    {
        ScriptAttribute dimmer;
        dimmer.name = "Dimmer";
        dimmer.category = 7;
        dimmer.patched = true;
        ScriptAttribute colour;
        colour.kind = ScriptAttribute::Kind::rgb;
        colour.name = "Colour";
        colour.category = 2;
        colour.patched = true;
        colour.hasComponent[ScriptAttribute::red] = colour.hasComponent[ScriptAttribute::green] =
            colour.hasComponent[ScriptAttribute::blue] = true;
        attributes = {dimmer, colour};
    }

    unsigned getDeviceNumber() const override { return deviceNumber; }
    const std::vector<ScriptAttribute>& getAttributes() const override { return attributes; }
    int getChannelVal(DmxEngineLayer*, int) override { return channels[base()]; }
    void setChannelVal(DmxEngineLayer*, int, ScriptChannel, int value) override { channels[base()] = value; }
    void getColour(DmxEngineLayer*, int, std::array<int, 8>& c) override
    {
        for (int i = 0; i < 3; ++i)
            c[(size_t)i] = channels[base() + 1 + (size_t)i];
    }
    void setColour(DmxEngineLayer*, int, const std::array<int, 8>& c) override
    {
        for (int i = 0; i < 3; ++i)
            channels[base() + 1 + (size_t)i] = c[(size_t)i];
    }
    void getPosFloat(DmxEngineLayer*, int, float&, float&) override {}
    void setPosFloat(DmxEngineLayer*, int, float, float) override {}
    void oscillate(DmxEngineLayer*, int, ScriptChannel, const ScriptOscillator&) override {}

private:
    size_t base() const { return (deviceNumber * 4) % 4096; }

    unsigned deviceNumber;
    std::array<int, 4096>& channels;
    std::vector<ScriptAttribute> attributes;
};

class ArraySource : public ScriptDeviceSource
{
public:
    std::unique_ptr<ScriptDevice> deviceFor(unsigned number) override
    {
        return std::make_unique<ArrayDevice>(number, channels);
    }
    std::array<int, 4096> channels{};
};

// Declaration run plus value run of the shipped dimmer-and-colour effect on a group of
// 100 devices, as the effect panel does it while a slider is dragged.
void BM_EffectRoundTrip100Devices(benchmark::State& state)
{
    const juce::File root = juce::File::createTempFile("ombra-bench");
    const juce::File macros = root.getChildFile("Macros");
    macros.getChildFile("Colour").createDirectory();
    juce::File(OMBRA_DATA_DIR)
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
        auto source = std::make_unique<ArraySource>();
        auto* channels = &source->channels;
        engine.setDeviceSource(std::move(source));
        int layerStandIn = 0;
        auto* layer = reinterpret_cast<DmxEngineLayer*>(&layerStandIn);
        int step = 0;
        for (auto _ : state)
        {
            engine.loadScript(0, "/Colour/Dimmer and Colour.py", group, layer);
            const juce::String level(juce::String((step++ % 100) / 100.0f));
            engine.runScript(0, {"", level, "255:128:0"}, group, layer, {});
        }
        if ((*channels)[4 + 2] != 128)
            state.SkipWithError("the effect did not write the colour");
    }
    TalvoDatabase::deleteInstance();
    root.deleteRecursively();
}
BENCHMARK(BM_EffectRoundTrip100Devices)->Unit(benchmark::kMillisecond)->Iterations(100);
} // namespace
