/*
 * Keeps one engine layer filled with highlight values for a list of devices. refresh makes the
 * layer when it is first called, empties it, and then either fills it from the fixture proxies or
 * moves it below the other layers. atBottom remembers the last move, so repeated calls with
 * highlight on don't reorder the engine again. Changes to the layer order and to the inactive flag
 * in refresh are made under engineCritSect.
 */
#include "windows/HighlightLayer.h"

#include "database/PatchedFixtureModel.h"
#include "engine/DmxEngine.h"
#include "engine/EngineLocks.h"
#include "fixtures/FixtureProxyFactory.h"

#include <algorithm>

HighlightLayer::HighlightLayer(DmxEngine& e) : engine(e) {}

HighlightLayer::~HighlightLayer()
{
    if (layer == nullptr)
        return;
    engine.removeLayer(layer);
    delete layer;
}

void HighlightLayer::refresh(bool on, const std::vector<unsigned>& deviceNumbers,
                             FixtureProxyFactory& proxies)
{
    if (layer == nullptr)
    {
        layer = new DmxEngineLayer(&engine);
        {
            const juce::ScopedLock sl(engineCritSect);
            layer->inactive = false;
        }
        engine.addLayer(layer);
    }

    layer->setActiveChannelsToDefaultValues();
    layer->clearAllChannels();

    if (on)
    {
        if (atBottom)
        {
            // One lock spans both calls, so other holders of it never see the list without this
            // layer.
            const juce::ScopedLock sl(engineCritSect);
            engine.removeLayer(layer);
            engine.addLayer(layer);
            atBottom = false;
        }
        for (unsigned number : deviceNumbers)
        {
            PatchedFixtureModel fixture;
            fixture.getFromDeviceNumber((int)number);
            if (fixture.id == 0)
                continue;
            if (auto* proxy = proxies.getProxyRef(fixture.id))
                for (auto& attribute : proxy->attributes)
                    attribute->activateHighlight(layer);
        }
    }
    else
    {
        // The list is read and rebuilt under one lock, as the order must not change in between.
        const juce::ScopedLock sl(engineCritSect);
        // A copy, since the loops below change the engine's own list. From A, B, H, with H this
        // layer, everything is removed, H is added first, then A and B, which gives H, A, B.
        auto layers = engine.getLayers();
        if (!layers.empty() && layers.front() != layer)
        {
            // To the front of the list, the bottom of the order.
            for (auto* other : layers)
                engine.removeLayer(other);
            engine.addLayer(layer);
            for (auto* other : layers)
                if (other != layer)
                    engine.addLayer(other);
        }
        atBottom = true;
    }
}
