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
    dropHandBacks(id, false);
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
    dropHandBacks(-1, true);
    auto* layer = getCueLayer(id);
    if (layer == nullptr)
        return;

    // What the look holds: its static values, and the channels its oscillators swing
    // (around 0 where the look sets no value, as when it is loaded).
    ChannelSet held;
    for (const auto& osc : look.oscillators)
    {
        if (osc.channel < 0 || osc.channel >= (int32_t)DmxEngineLayer::numChannels)
            continue;
        held.insert((unsigned)osc.channel);
        layer->values[(size_t)osc.channel] = 0;
        if (osc.fineChannel >= 0 && osc.fineChannel < (int32_t)DmxEngineLayer::numChannels)
            held.insert((unsigned)osc.fineChannel);
    }
    for (const auto entry : look.channels)
    {
        const auto ch = (unsigned)SnapshotLayer::channelOf(entry);
        if (ch >= DmxEngineLayer::numChannels)
            continue;
        layer->values[ch] = (uint8_t)SnapshotLayer::valueOf(entry);
        held.insert(ch);
    }

    ChannelSet released;
    layer->activeChannels.forEach(
        [&](unsigned ch)
        {
            if (!held.contains(ch))
                released.insert(ch);
        });
    if (!layer->inactive && !released.empty())
        handBack(id, *layer, released);
    released.forEach([&](unsigned ch) { layer->activeChannels.erase(ch); });
    held.forEach([&](unsigned ch) { layer->activeChannels.insert(ch); });
    takeOscillators(*layer, look.oscillators);
}

// A save changes the look, not the time it has played: an oscillator set up as before
// runs on where it stands. A changed one keeps its place in its period, moved by the
// change of its phase setting, and goes on from there with its new wave, period,
// amplitude and width, as if it had run with them from the start (a new period, though,
// goes on from the same place). A new one joins a running one of the same speed, apart
// by the difference of their phase settings, as a start of the look would have put them;
// without such a one it starts where loading the look puts it. One the look no longer
// has stops with the save, as a changed static value is taken at once.
void ShowDataBlock::takeOscillators(DmxEngineLayer& layer, const std::vector<SnapshotOscEntry>& entries)
{
    const OscMap before = layer.oscs;
    layer.oscs.clear();
    for (const auto& entry : entries)
    {
        layer.addSnapshotOsc(entry);
        const auto it = layer.oscs.find(entry.channel);
        if (it == layer.oscs.end())
            continue;
        DmxOsc& osc = it->second;
        osc.step =
            DmxOsc::stepFor(osc.rate, engine.getEngineFreq(), engine.getMasterSpeed(), layer.layerSpeed);
        const auto old = std::find_if(before.begin(), before.end(),
                                      [&](const auto& item) { return item.first == entry.channel; });
        if (old != before.end())
        {
            const DmxOsc& was = old->second;
            if (was.waveform == osc.waveform && was.rate == osc.rate && was.oscPhase == osc.oscPhase &&
                was.amplitude == osc.amplitude && was.pulseWidth == osc.pulseWidth &&
                was.fineChannel == osc.fineChannel)
            {
                osc = was;
                continue;
            }
            osc.position = was.position;
            osc.layerPhaseShift = was.layerPhaseShift;
            osc.shiftPosition(osc.oscPhase - was.oscPhase);
            continue;
        }
        const auto peer = std::find_if(before.begin(), before.end(),
                                       [&](const auto& item) { return item.second.step == osc.step; });
        if (peer != before.end())
        {
            osc.position = peer->second.position;
            osc.layerPhaseShift = peer->second.layerPhaseShift;
            osc.shiftPosition(osc.oscPhase - peer->second.oscPhase);
        }
    }
}

void ShowDataBlock::handBack(int id, DmxEngineLayer& from, const ChannelSet& released)
{
    const bool fadingOut = from.autoFade != nullptr && from.autoFade->toLevel == 0;
    const auto outTime = fadeOutTimes.find(id);
    const unsigned int fadeOutMs = outTime == fadeOutTimes.end() ? 0 : outTime->second;
    if (!fadingOut && from.level == 0)
        return; // nothing of them shows any more

    auto back = std::make_unique<DmxEngineLayer>(&engine);
    released.forEach(
        [&](unsigned ch)
        {
            back->values[ch] = from.values[ch];
            back->oscOffsets[ch] = from.oscOffsets[ch];
            back->activeChannels.insert(ch);
            if (const auto osc = from.oscs.find((int32_t)ch); osc != from.oscs.end())
                back->oscs.emplace(osc->first, osc->second);
        });
    back->additive = from.additive;
    back->blend = from.blend;
    back->paused = from.paused;
    back->layerSpeed = from.layerSpeed;
    back->layerPhase = from.layerPhase;
    back->level = from.level;
    if (fadingOut)
        back->autoFade = std::make_unique<LayerFade>(*from.autoFade);
    else
        back->autoFadeLayer(0, fadeOutMs);
    back->inactive = false;

    // Just below the look's layer: what lies above it stays above, and the channels stay
    // over what the look covered until their fade ends.
    const auto order = engine.getLayers();
    engine.addLayer(back.get());
    for (auto it = std::find(order.begin(), order.end(), &from); it != order.end(); ++it)
        engine.increaseLayerPriority(*it);
    handBacks.push_back({id, std::move(back)});
}

void ShowDataBlock::dropHandBacks(int id, bool retiredOnly)
{
    const auto goes = [&](const HandBack& h)
    { return (id == -1 || h.id == id) && (!retiredOnly || h.layer->inactive); };
    for (auto& h : handBacks)
        if (goes(h))
            engine.removeLayer(h.layer.get());
    handBacks.erase(std::remove_if(handBacks.begin(), handBacks.end(), goes), handBacks.end());
}

void ShowDataBlock::cutShowDataCue(int id)
{
    bool cut = false;
    {
        const juce::ScopedLock sl(engineCritSect);
        std::vector<DmxEngineLayer*> layers{getCueLayer(id)};
        for (auto& h : handBacks)
            if (h.id == id)
                layers.push_back(h.layer.get());
        for (auto* layer : layers)
            if (layer != nullptr && !layer->inactive)
            {
                layer->autoFade.reset();
                layer->level = 0;
                cut = true;
            }
    }
    if (cut)
        engine.calculateFrame(); // merges the levels of 0, then retires the layers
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
    for (auto& h : handBacks)
    {
        h.layer->setActiveChannelsToDefaultValues();
        engine.removeLayer(h.layer.get());
    }
    handBacks.clear();
}
