/*
 * Builds one output frame in outFrame by running four passes over a copy of the layer list, while
 * touched records which channels a layer wrote. Additive sums go in first, so the highest-value
 * comparison of the second pass starts from them, and the blend pass then scales down what both
 * left. The last pass turns the merged values into output and keeps them for channels that later
 * go undriven. run zeroes neither array itself, so clear has to come before it.
 */
#include "engine/LayerMerge.h"

#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"

#include <algorithm>
#include <bit>

void LayerMerge::clear()
{
    outFrame.fill(0);
    touched.fill(0);
}

void LayerMerge::run(const std::deque<DmxEngineLayer*>& layers, bool advanceLayers, const Inputs& inputs)
{
    engine = &inputs.engine;
    tables = &inputs.tables;
    intensity = inputs.intensity;
    overrideValue = inputs.overrideValue;
    passLayers.assign(layers.begin(), layers.end());
    tickAndAddIntensities(advanceLayers);
    mergeHighestAndTopmost();
    blendAndRetireLayers();
    finishOutputValues();
}

void LayerMerge::tickAndAddIntensities(bool advanceLayers)
{
    const bool rendering = engine->isRenderMode();
    for (auto* layer : passLayers)
    {
        // Ticked before the tests below, so a layer is judged by the state its own tick leaves it
        // in.
        if (advanceLayers)
            layer->tick(rendering);
        if (!layer->additive || layer->inactive || layer->paused)
            continue;
        layer->activeChannels.forEach(
            [&](unsigned ch)
            {
                // Additive layers add up on intensity channels only; elsewhere the next pass lets
                // them replace the value like other layers.
                if (intensity[ch] == 0)
                    return;
                const int sum = outFrame[ch] + layer->mergeValue(ch, true);
                outFrame[ch] = (uint8_t)std::min(255, sum);
                touched[ch] = 1;
            });
    }
}

void LayerMerge::mergeHighestAndTopmost()
{
    for (auto* layer : passLayers)
    {
        if (layer->inactive || layer->paused || layer->blend)
            continue;
        if (!layer->additive && layer->level == DmxEngineLayer::fullLevel)
        {
            mergeFullLevelLayer(*layer);
            continue;
        }
        const bool additive = layer->additive;
        layer->activeChannels.forEach(
            [&](unsigned ch)
            {
                if (intensity[ch] != 0)
                {
                    if (additive)
                        return;
                    const int e = layer->mergeValue(ch, true);
                    // Equality counts as a win so that a layer holding 0 over an empty channel
                    // still marks it touched; otherwise finishOutputValues would bring back the
                    // old held value.
                    if (e >= outFrame[ch])
                    {
                        outFrame[ch] = (uint8_t)e;
                        touched[ch] = 1;
                    }
                }
                else
                {
                    outFrame[ch] = (uint8_t)layer->mergeValue(ch, false);
                    touched[ch] = 1;
                }
            });
    }
}

// The common case of the pass above: at full level a layer's value is the same on
// intensity and other channels, and runs of 64 driven channels go through a loop
// without branches that the compiler can vectorise.
void LayerMerge::mergeFullLevelLayer(const DmxEngineLayer& layer)
{
    const uint8_t* const values = layer.values.data();
    const int16_t* const offsets = layer.oscOffsets.data();
    uint8_t* const out = outFrame.data();
    uint8_t* const written = touched.data();
    const uint8_t* const highest = intensity;
    const auto merge = [&](unsigned ch)
    {
        const int v = std::clamp(values[ch] + offsets[ch], 0, 255);
        // Highest takes precedence on intensity channels, this layer elsewhere.
        const bool take = highest[ch] == 0 || v >= out[ch];
        out[ch] = take ? (uint8_t)v : out[ch];
        // Or-ed in, so a layer that loses the comparison keeps the mark set by one beneath it.
        written[ch] |= (uint8_t)take;
    };
    layer.activeChannels.forEachWord(
        [&](unsigned first, uint64_t bits)
        {
            if (bits == ~uint64_t{0})
            {
                for (unsigned ch = first; ch < first + 64; ++ch)
                    merge(ch);
                return;
            }
            while (bits != 0)
            {
                merge(first + (unsigned)std::countr_zero(bits));
                // Clears the lowest set bit, so the loop runs once per active channel: 1100
                // becomes 1000, then 0.
                bits &= bits - 1;
            }
        });
}

void LayerMerge::blendAndRetireLayers()
{
    for (auto* layer : passLayers)
    {
        if (!layer->inactive && !layer->paused && layer->blend)
        {
            const int64_t rest = DmxEngineLayer::fullLevel - layer->level;
            layer->activeChannels.forEach(
                [&](unsigned ch)
                {
                    const int64_t e = layer->mergeValue(ch, intensity[ch] != 0);
                    // Only the value beneath is scaled here: at half level an underlying 200 adds
                    // 100 to e, and at full level it vanishes.
                    const int64_t v = e + outFrame[ch] * rest / DmxEngineLayer::fullLevel;
                    outFrame[ch] = (uint8_t)std::clamp<int64_t>(v, 0, 255);
                    touched[ch] = 1;
                });
        }
        // Comes after the layer's last use in this frame, so retiring takes effect from the next
        // one. A layer that still has an autoFade stays, even at level 0.
        if (layer->autoFade == nullptr && layer->level == 0)
            layer->inactive = true;
    }
}

void LayerMerge::finishOutputValues()
{
    const int gm = engine->getGrandMaster();
    for (unsigned ch = 0; ch < numChannels; ++ch)
    {
        int v = outFrame[ch];
        if (tables->invert[ch] != 0)
            v = 255 - v;
        // Held after inversion but before the grand master, so an untouched channel is not
        // inverted twice and still follows the current master. A merged 55 on an inverted
        // intensity channel is held as 200 and goes out as 100 at master 128. Overrides come later
        // and are never held.
        if (touched[ch] != 0)
            tables->heldValue[ch] = (uint8_t)v;
        else
            v = tables->heldValue[ch];
        if (intensity[ch] != 0)
            v = v * gm / 255;
        if (overrideValue[ch] >= 0)
            v = overrideValue[ch];
        outFrame[ch] = (uint8_t)v;
    }
}
