#pragma once

#include "engine/ChannelTables.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

class DmxEngine;
class DmxEngineLayer;

// One frame's merge of the engine's layers into 4096 output values, in passes over a
// copy of the layer list (a layer may leave the list during its own frame step).
// The engine runs it under engineCritSect and keeps the result as its last frame.
class LayerMerge
{
public:
    static constexpr unsigned numChannels = ChannelTables::numChannels;

    // What the merge reads from the engine; the written channels' held values go
    // into tables.
    struct Inputs
    {
        const DmxEngine& engine; // grand master and render mode
        ChannelTables& tables;
        const uint8_t* intensity;     // 1 on intensity channels
        const int32_t* overrideValue; // direct control, -1 where released
    };

    // An all-zero frame: what goes out while the fixtures are not ready.
    void clear();
    // Merges into a cleared frame; layers from the bottom to the top.
    void run(const std::deque<DmxEngineLayer*>& layers, bool advanceLayers, const Inputs& inputs);

    const std::array<uint8_t, numChannels>& frame() const { return outFrame; }

private:
    // The passes, in this order, each over passLayers.
    // Ticks each layer (when advancing) and sums the additive layers' intensities.
    void tickAndAddIntensities(bool advanceLayers);
    // Highest takes precedence on intensity channels, the topmost layer elsewhere.
    void mergeHighestAndTopmost();
    void mergeFullLevelLayer(const DmxEngineLayer& layer);
    // Blend layers cross-fade over what lies beneath; layers faded to 0 retire.
    void blendAndRetireLayers();
    // Inversion, held values, grand master and direct control, channel by channel.
    void finishOutputValues();

    std::array<uint8_t, numChannels> outFrame{};
    std::array<uint8_t, numChannels> touched{};
    std::vector<DmxEngineLayer*> passLayers;

    // The run's inputs.
    const DmxEngine* engine = nullptr;
    ChannelTables* tables = nullptr;
    const uint8_t* intensity = nullptr;
    const int32_t* overrideValue = nullptr;
};
