#pragma once

#include "fixtures/AttributeProxy.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <optional>

class DmxEngineLayer;

// One attribute of a device as the script device functions see it.
struct ScriptAttribute
{
    enum class Kind
    {
        simple,
        enumerated,
        rgb,
        panTilt
    };

    // Colour components are the colour mix's own, in the order the colour calls pass them.
    using Component = RgbProxy::Component;
    using enum RgbProxy::Component;

    Kind kind = Kind::simple;
    juce::String name;
    int category = 0;
    bool patched = false;                           // universe and start channel are known
    std::array<bool, numComponents> hasComponent{}; // colour attributes only
    bool is16Bit = false;                           // position attributes with a fine channel
};

// Which channel of an attribute a write or an oscillator goes to.
enum class ScriptChannel
{
    single, // the channel of a simple or enumerated attribute
    pan,    // coarse pan (an oscillator on a 16-bit attribute also drives fine pan)
    tilt,
    firstColour // then one per colour component, in the colour mix's order (colourChannel)
};

// The channel of a colour component.
inline ScriptChannel colourChannel(ScriptAttribute::Component c)
{
    return (ScriptChannel)((int)ScriptChannel::firstColour + (int)c);
}

// The colour component a channel names, if it names one.
inline std::optional<ScriptAttribute::Component> colourComponentOf(ScriptChannel channel)
{
    const int c = (int)channel - (int)ScriptChannel::firstColour;
    if (c < 0 || c >= ScriptAttribute::numComponents)
        return std::nullopt;
    return (ScriptAttribute::Component)c;
}

// Oscillator settings as the layer takes them.
struct ScriptOscillator
{
    int waveform = 0;
    int periodMs = 0;
    juce::uint16 phase = 0;
    juce::uint16 amplitude = 0;
    juce::uint16 duty = 0;
};

// A device of the script's group: the narrow view of a fixture proxy through which the
// device functions read and write the target layer. Callers check the layer for null
// and the attribute for being patched before they call.
class ScriptDevice
{
public:
    virtual ~ScriptDevice() = default;

    virtual unsigned getDeviceNumber() const = 0;
    virtual const std::vector<ScriptAttribute>& getAttributes() const = 0;

    // Static value 0..255 of a simple or enumerated attribute's channel.
    virtual int getChannelVal(DmxEngineLayer* layer, int attribute) = 0;
    // Writes one channel of an attribute (its single channel, coarse pan or tilt, or a colour component).
    virtual void setChannelVal(DmxEngineLayer* layer, int attribute, ScriptChannel channel, int value) = 0;
    // Colour components in ScriptAttribute::Component order; absent ones untouched, amber and white 0.
    virtual void getColour(DmxEngineLayer* layer, int attribute, std::array<int, 8>& components) = 0;
    virtual void setColour(DmxEngineLayer* layer, int attribute, const std::array<int, 8>& components) = 0;
    // Both positions as fractions 0..1 (16 bits where the attribute has them).
    virtual void getPosFloat(DmxEngineLayer* layer, int attribute, float& pan, float& tilt) = 0;
    virtual void setPosFloat(DmxEngineLayer* layer, int attribute, float pan, float tilt) = 0;
    virtual void oscillate(DmxEngineLayer* layer, int attribute, ScriptChannel channel,
                           const ScriptOscillator& oscillator) = 0;
};

// Turns a device number into its device, or null when it has no fixture.
class ScriptDeviceSource
{
public:
    virtual ~ScriptDeviceSource() = default;
    virtual std::unique_ptr<ScriptDevice> deviceFor(unsigned deviceNumber) = 0;
};
