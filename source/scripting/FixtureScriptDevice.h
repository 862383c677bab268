#pragma once

#include "scripting/ScriptDevice.h"

class AttributeProxy;
class FixtureProxy;

// A device of the script's group seen through its fixture proxy: the script device
// functions reach the target layer only through the proxy's attributes. Valid until the
// fixture proxies are rebuilt, like the proxy itself.
class FixtureScriptDevice : public ScriptDevice
{
public:
    explicit FixtureScriptDevice(FixtureProxy& proxy);

    unsigned getDeviceNumber() const override;
    const std::vector<ScriptAttribute>& getAttributes() const override { return attributes; }

    int getChannelVal(DmxEngineLayer* layer, int attribute) override;
    void setChannelVal(DmxEngineLayer* layer, int attribute, ScriptChannel channel, int value) override;
    void getColour(DmxEngineLayer* layer, int attribute, std::array<int, 8>& components) override;
    void setColour(DmxEngineLayer* layer, int attribute, const std::array<int, 8>& components) override;
    void getPosFloat(DmxEngineLayer* layer, int attribute, float& pan, float& tilt) override;
    void setPosFloat(DmxEngineLayer* layer, int attribute, float pan, float tilt) override;
    void oscillate(DmxEngineLayer* layer, int attribute, ScriptChannel channel,
                   const ScriptOscillator& oscillator) override;

private:
    // The channel (from the universe's start) that a write or oscillator goes to; -1 when absent.
    int channelOf(int attribute, ScriptChannel channel) const;

    FixtureProxy& proxy;
    std::vector<AttributeProxy*> proxies;
    std::vector<ScriptAttribute> attributes;
};

// Device numbers to fixture proxies: the patched fixture with that number, then its proxy.
class FixtureScriptDeviceSource : public ScriptDeviceSource
{
public:
    std::unique_ptr<ScriptDevice> deviceFor(unsigned deviceNumber) override;
};
