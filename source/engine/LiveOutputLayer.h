#pragma once

#include "engine/DmxEngineLayer.h"

// A read-only view of the engine's output: every channel is active and reads the
// held value (scaled by the grand master on intensity channels). Direct-control
// overrides are not reflected. The engine owns the one instance; it is never merged.
class LiveOutputLayer : public DmxEngineLayer
{
public:
    explicit LiveOutputLayer(DmxEngine* engine) : DmxEngineLayer(engine) {}

    bool isChannelActive(unsigned int channel) override;
    uint8_t getChannelVal(unsigned int channel) override;
    uint8_t getDynamicChannelVal(unsigned int channel) override;
};
