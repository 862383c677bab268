#pragma once

#include <vector>

class DmxEngine;
class DmxEngineLayer;
class FixtureProxyFactory;

// The layer that drives the selected devices to their highlight values. It is made
// on first use at the top of the engine's layers and outlives the devices window.
// Switching highlight off empties it and sends it to the bottom; switching it on
// again brings it back to the top, so the highlight shows over the other layers.
class HighlightLayer
{
public:
    explicit HighlightLayer(DmxEngine& engine);
    ~HighlightLayer();

    // Rebuilds the layer: empty, then, while on, every attribute of each device
    // written with its highlight value. Devices without a fixture are skipped.
    void refresh(bool on, const std::vector<unsigned>& deviceNumbers, FixtureProxyFactory& proxies);

    DmxEngineLayer* getLayer() const { return layer; }
    DmxEngine& getEngine() const { return engine; }

private:
    DmxEngine& engine;
    DmxEngineLayer* layer = nullptr;
    bool atBottom = false;
};
