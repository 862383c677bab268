#include "base/TermMsg.h"
#include "engine/DmxEngine.h"
#include "engine/EngineLocks.h"
#include "engine/EngineOutputs.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Eight patched universes: dimmer, colour, position and gobo channels in turn.
ChannelTables patchedTables()
{
    ChannelTables t;
    const int categories[] = {7, 2, 1, 3};
    for (unsigned ch = 0; ch < ChannelTables::numChannels; ++ch)
    {
        t.category[ch] = categories[ch % 4];
        t.defaultValue[ch] = t.heldValue[ch] = (uint8_t)(ch % 4 == 2 ? 128 : 0);
    }
    return t;
}

struct Rig
{
    Rig()
    {
        engine.setChannelTables(patchedTables());
        engine.setFixturesReady(true);
    }
    ~Rig()
    {
        for (auto& layer : layers)
            engine.removeLayer(layer.get());
    }
    DmxEngineLayer& addLayer()
    {
        layers.push_back(std::make_unique<DmxEngineLayer>(&engine));
        auto& layer = *layers.back();
        layer.inactive = false;
        engine.addLayer(&layer);
        return layer;
    }
    DmxEngine engine;
    std::vector<std::unique_ptr<DmxEngineLayer>> layers;
};
} // namespace

// One frame: 32 layers, each driving all 4096 channels, a quarter of them with
// oscillators; a few additive and blend layers among them.
static void BM_CalculateFrame32FullLayers(benchmark::State& state)
{
    Rig rig;
    for (int l = 0; l < 32; ++l)
    {
        auto& layer = rig.addLayer();
        layer.additive = (l % 8 == 3);
        layer.blend = (l % 8 == 5);
        layer.level = layer.blend ? 0x8000 : 0xffff;
        for (unsigned ch = 0; ch < 4096; ++ch)
            layer.setChannelVal(ch / 512, ch % 512, (unsigned char)((ch * 13 + (unsigned)l * 7) & 0xff));
        for (unsigned ch = 0; ch < 4096; ch += 4)
            layer.oscChannel(ch / 512, ch % 512 + (unsigned)(l % 4), (DmxOscWaveForm)(ch % 5),
                             500 + (unsigned)l * 10, (unsigned short)(ch * 16), 600, 3000);
    }
    const juce::ScopedLock sl(engineCritSect);
    for (auto _ : state)
        rig.engine.stepFrame();
    state.counters["budget_ms"] = 1.25;
}
BENCHMARK(BM_CalculateFrame32FullLayers)->Unit(benchmark::kMicrosecond);

// One layer on all 4096 channels: static values (range 0), a cue snapped in and
// holding (range 1: 4096 envelopes, none fading), or a cue cross-fading every
// channel (range 2: an old cue's fade-out under a new cue's fade-in, 8192 envelopes).
static void BM_CrossFadeAllChannels(benchmark::State& state)
{
    Rig rig;
    auto& layer = rig.addLayer();
    const auto mode = state.range(0);
    for (unsigned ch = 0; ch < 4096; ++ch)
    {
        const auto value = (unsigned char)(ch & 0xff);
        if (mode == 0)
            layer.setChannelVal(ch / 512, ch % 512, value);
        else if (mode == 1)
            layer.channelEnvelope8b(ch, value, 0, 1000000000, 0, 0);
        else
        {
            layer.channelEnvelope8b(ch, value, 0, 0, 1000, 0);
            layer.channelEnvelope8b(ch, (unsigned char)(255 - value), 1000000000, 0, 1000, 0);
        }
    }
    const juce::ScopedLock sl(engineCritSect);
    for (auto _ : state)
        rig.engine.stepFrame();
    state.counters["envelopes"] = (double)layer.envelopes.size();
}
BENCHMARK(BM_CrossFadeAllChannels)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Loading a cue over a cue still fading on the same channels (range: how many):
// the envelope creations of one cue change. Linear when the time per channel
// stays flat as the range grows. The list's memory is taken beforehand, so the
// figure is not the machine's page faults.
static void BM_LoadCueOverRunningCue(benchmark::State& state)
{
    Rig rig;
    const auto channels = (unsigned)state.range(0);
    const juce::ScopedLock sl(engineCritSect);
    for (auto _ : state)
    {
        state.PauseTiming();
        auto layer = std::make_unique<DmxEngineLayer>(&rig.engine);
        layer->envelopes.reserve(2 * channels);
        for (unsigned ch = 0; ch < channels; ++ch)
            layer->channelEnvelope8b(ch, 200, 1000, 0, 1000, 0);
        state.ResumeTiming();
        for (unsigned ch = 0; ch < channels; ++ch)
            layer->channelEnvelope8b(ch, 100, 1000, 0, 1000, 0);
        state.PauseTiming();
        layer.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * channels);
}
BENCHMARK(BM_LoadCueOverRunningCue)->Arg(512)->Arg(4096)->Unit(benchmark::kMicrosecond);

// One frame with 32 layers, each playing a cuelist whose second cue fades in over
// all 4096 channels while the first one fades out under it: 8192 envelopes a layer.
// The fades last ten minutes, so every timed frame is mid-fade.
static void BM_Frame32LayersPlayingCuelistsMidFade(benchmark::State& state)
{
    Rig rig;
    for (int l = 0; l < 32; ++l)
    {
        SnapshotCuelist list;
        for (int c = 0; c < 2; ++c)
        {
            SnapshotCue cue;
            for (unsigned ch = 0; ch < 4096; ++ch)
                cue.layer.channels.push_back(
                    SnapshotLayer::packChannel((int)ch, (int)((ch * 13 + (unsigned)(l + c * 101)) & 0xff)));
            const int inMs = c == 0 ? 100 : 600000;
            for (int i = 0; i < SnapshotCue::numTimings; ++i)
                cue.timings[(size_t)i] = {i, inMs, 0, 1000, 1};
            list.cues.push_back(cue);
        }
        auto& layer = rig.addLayer();
        layer.loadCuelist(list);
        layer.startCuelist();
    }
    const juce::ScopedLock sl(engineCritSect);
    for (int frame = 0; frame < 10; ++frame) // the second cue loads on frame 4
        rig.engine.stepFrame();
    for (auto _ : state)
        rig.engine.stepFrame();
    state.counters["envelopes_per_layer"] = (double)rig.layers.front()->envelopes.size();
    state.counters["budget_ms"] = 1.25;
}
BENCHMARK(BM_Frame32LayersPlayingCuelistsMidFade)->Unit(benchmark::kMicrosecond);

// Opening the outputs of a show of 1,250 and 5,000 Art-Net rows (5,000 cost both
// programs more than a core): the rows past the 64 nodes driven are read and left out.
static void BM_OpenOutputRows(benchmark::State& st)
{
    const auto quiet = takePendingConsoleText;
    std::vector<juce::String> rows((size_t)st.range(0), "1|ARTNET|1|6454|127.0.0.1|0|0");
    EngineOutputs outputs;
    for (auto _ : st)
    {
        outputs.open(rows);
        outputs.close();
        quiet();
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_OpenOutputRows)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond);
