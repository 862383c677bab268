#include "engine/ShowDataBlock.h"

#include "engine/DmxEngine.h"
#include "engine/EngineLocks.h"

#include <algorithm>

namespace
{
int levelFrom(unsigned int level)
{
    return (int)std::min<unsigned int>(level, DmxEngineLayer::fullLevel);
}
} // namespace

ShowDataBlock::ShowDataBlock(DmxEngine& e) : engine(e) {}

// The layers go with the registry; by now the engine's thread has stopped.
ShowDataBlock::~ShowDataBlock() = default;

DmxEngineLayer* ShowDataBlock::find(const LayerMap& map, int id)
{
    const auto it = map.find(id);
    return it == map.end() ? nullptr : it->second.get();
}

DmxEngineLayer* ShowDataBlock::getCueLayer(int id) const
{
    return find(cueLayers, id);
}

DmxEngineLayer* ShowDataBlock::getCuelistLayer(int id) const
{
    return find(cuelistLayers, id);
}

void ShowDataBlock::dropLayer(LayerMap& map, int id)
{
    const auto it = map.find(id);
    if (it == map.end())
        return;
    engine.removeLayer(it->second.get());
    map.erase(it); // the layer's observers hear cuelistLayerDestroyed
}

DmxEngineLayer* ShowDataBlock::registerLayer(LayerMap& map, int id)
{
    auto layer = std::make_unique<DmxEngineLayer>(&engine);
    auto* raw = layer.get();
    map[id] = std::move(layer);
    engine.addLayer(raw);
    return raw;
}

DmxEngineLayer* ShowDataBlock::addShowDataCue(int id, const SnapshotLayer& look, unsigned int fadeInMs,
                                              unsigned int fadeOutMs)
{
    const juce::ScopedLock sl(engineCritSect);
    looks.erase(id);
    dropLayer(cueLayers, id);
    looks[id] = look;
    fadeInTimes[id] = fadeInMs;
    fadeOutTimes[id] = fadeOutMs;
    auto* layer = registerLayer(cueLayers, id);
    layer->loadSnapshot(looks[id], false, {}, fadeInMs, 0);
    layer->inactive = true;
    return layer;
}

void ShowDataBlock::runShowDataCue(int id, bool additive, bool blend, unsigned int level)
{
    const juce::ScopedLock sl(engineCritSect);
    auto* layer = getCueLayer(id);
    if (layer == nullptr || !looks.contains(id))
        return;
    if (layer->inactive || layer->paused)
        layer->restartOscs();
    layer->additive = additive;
    layer->blend = blend;
    const auto fadeIn = fadeInTimes.find(id);
    layer->autoFadeLayer(levelFrom(level), fadeIn == fadeInTimes.end() ? 0 : fadeIn->second);
    layer->inactive = false;
    engine.increaseLayerPriority(layer);
}

void ShowDataBlock::stopShowDataCue(int id, bool additive, bool blend, bool immediate)
{
    const juce::ScopedLock sl(engineCritSect);
    auto* layer = getCueLayer(id);
    if (layer == nullptr || !looks.contains(id))
        return;
    layer->additive = additive;
    layer->blend = blend;
    const auto fadeOut = fadeOutTimes.find(id);
    const unsigned int t = (immediate || fadeOut == fadeOutTimes.end()) ? 0 : fadeOut->second;
    // Once the level is at 0 with the fade over, the merge retires the layer.
    layer->autoFadeLayer(0, t);
}

void ShowDataBlock::updateShowDataCue(int id, const SnapshotLayer& look)
{
    const juce::ScopedLock sl(engineCritSect);
    looks[id] = look;
    auto* layer = getCueLayer(id);
    if (layer == nullptr)
        return;
    ChannelSet set;
    for (const auto entry : look.channels)
    {
        const auto ch = (unsigned)SnapshotLayer::channelOf(entry);
        if (ch >= DmxEngineLayer::numChannels)
            continue;
        layer->values[ch] = (uint8_t)SnapshotLayer::valueOf(entry);
        layer->markAsActive(ch);
        set.insert(ch);
    }
    layer->activeChannels.forEach(
        [&](unsigned ch)
        {
            if (!set.contains(ch))
                layer->values[ch] = engine.getDefaultValue(ch);
        });
    layer->oscs.clear(); // a look brings its own
    for (const auto& osc : look.oscillators)
        layer->addSnapshotOsc(osc);
}

void ShowDataBlock::setShowDataCueFades(int id, unsigned int fadeInMs, unsigned int fadeOutMs)
{
    const juce::ScopedLock sl(engineCritSect);
    if (!looks.contains(id))
        return;
    fadeInTimes[id] = fadeInMs;
    fadeOutTimes[id] = fadeOutMs;
}

DmxEngineLayer* ShowDataBlock::addShowDataCuelist(int id, const SnapshotCuelist& list)
{
    const juce::ScopedLock sl(engineCritSect);
    cuelists.erase(id);
    dropLayer(cuelistLayers, id);
    cuelists[id] = list;
    return registerLayer(cuelistLayers, id);
}

void ShowDataBlock::updateShowDataCuelist(int id, const SnapshotCuelist& list)
{
    const juce::ScopedLock sl(engineCritSect);
    cuelists[id] = list;
    if (auto* layer = getCuelistLayer(id))
        layer->updateCuelist(list);
}

void ShowDataBlock::runShowDataCuelist(int id, bool additive, bool blend, unsigned int level)
{
    const juce::ScopedLock sl(engineCritSect);
    auto* layer = getCuelistLayer(id);
    const auto stored = cuelists.find(id);
    if (layer == nullptr || stored == cuelists.end())
        return;
    layer->inactive = false;
    if (layer->cuelistState == cuelistReset || layer->cuelistState == cuelistStopped)
    {
        layer->additive = additive;
        layer->blend = blend;
        layer->loadCuelist(stored->second);
        layer->startCuelist();
    }
    layer->level = levelFrom(level);
    engine.increaseLayerPriority(layer);
}

void ShowDataBlock::stopShowDataCuelist(int id, bool additive, bool blend)
{
    const juce::ScopedLock sl(engineCritSect);
    auto* layer = getCuelistLayer(id);
    if (layer == nullptr || !cuelists.contains(id))
        return;
    layer->additive = additive;
    layer->blend = blend;
    layer->stopCuelist();
}

void ShowDataBlock::clear()
{
    const juce::ScopedLock sl(engineCritSect);
    looks.clear();
    cuelists.clear();
    fadeInTimes.clear();
    fadeOutTimes.clear();
    for (auto* map : {&cueLayers, &cuelistLayers})
    {
        for (auto& [id, layer] : *map)
        {
            layer->setActiveChannelsToDefaultValues();
            engine.removeLayer(layer.get());
        }
        map->clear();
    }
}
