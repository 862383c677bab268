/*
 * Gives scripts access to one fixture by attribute index. The constructor walks the proxy's
 * attributes once and fills two parallel lists, descriptions for the script side and pointers for
 * the calls. Single values and oscillators find their channel through channelOf, while colours and
 * positions are handed to the matching proxy type. A call that does not suit the attribute's type
 * writes nothing, and a channel read then gives 0.
 */
#include "scripting/FixtureScriptDevice.h"

#include "database/PatchedFixtureModel.h"
#include "engine/DmxEngineLayer.h"
#include "fixtures/FixtureProxy.h"
#include "fixtures/FixtureProxyFactory.h"

FixtureScriptDevice::FixtureScriptDevice(FixtureProxy& fixture) : proxy(fixture)
{
    for (auto& a : proxy.attributes)
    {
        ScriptAttribute info;
        info.name = a->name;
        info.category = a->category;
        info.patched = a->universe >= 0 && a->startChannel >= 0;
        // An attribute that matches none of these types keeps the default kind of ScriptAttribute.
        if (dynamic_cast<EnumProxy*>(a.get()) != nullptr)
            info.kind = ScriptAttribute::Kind::enumerated;
        else if (auto* rgb = dynamic_cast<RgbProxy*>(a.get()))
        {
            info.kind = ScriptAttribute::Kind::rgb;
            for (int c = 0; c < RgbProxy::numComponents; ++c)
                info.hasComponent[(size_t)c] = rgb->has((RgbProxy::Component)c);
        }
        else if (auto* position = dynamic_cast<PanTiltProxy*>(a.get()))
        {
            info.kind = ScriptAttribute::Kind::panTilt;
            info.is16Bit = position->is16bit;
        }
        // Both lists grow together, so one index names the same attribute in each. The pointers
        // are borrowed: proxy.attributes still owns the objects.
        proxies.push_back(a.get());
        attributes.push_back(info);
    }
}

unsigned FixtureScriptDevice::getDeviceNumber() const
{
    return (unsigned)proxy.deviceNumber;
}

// The attribute must be an index into getAttributes(). The channel has to suit its type: pan asked
// of a single-channel attribute, or a colour of a position, leaves the offset at -1.
int FixtureScriptDevice::channelOf(int attribute, ScriptChannel channel) const
{
    AttributeProxy* a = proxies[(size_t)attribute];
    int offset = -1;
    if (auto* single = dynamic_cast<ChannelProxy*>(a))
        offset = channel == ScriptChannel::single ? single->channelOffset : -1;
    else if (auto* rgb = dynamic_cast<RgbProxy*>(a))
    {
        const auto c = colourComponentOf(channel);
        offset = c ? rgb->channelOffsets[(size_t)*c] : -1;
    }
    else if (auto* position = dynamic_cast<PanTiltProxy*>(a))
        offset = channel == ScriptChannel::pan    ? position->panOffset
                 : channel == ScriptChannel::tilt ? position->tiltOffset
                                                  : -1;
    // A missing offset must not reach the sum: with start 100, offset 3 gives 103, but -1 would
    // give 99, a channel outside the attribute.
    if (offset < 0 || a->startChannel < 0)
        return -1;
    return a->startChannel + offset;
}

int FixtureScriptDevice::getChannelVal(DmxEngineLayer* layer, int attribute)
{
    const int channel = channelOf(attribute, ScriptChannel::single);
    AttributeProxy* a = proxies[(size_t)attribute];
    if (layer == nullptr || channel < 0 || a->universe < 0)
        return 0;
    // Reading takes one number across all universes: universe 2, channel 10 is 2 * 512 + 10 =
    // 1034. The 64-bit sum keeps a large universe number from overflowing before the range check.
    const juce::int64 engineChannel = (juce::int64)a->universe * 512 + channel;
    if (engineChannel >= DmxEngineLayer::numChannels)
        return 0;
    return layer->getChannelVal((unsigned)engineChannel);
}

void FixtureScriptDevice::setChannelVal(DmxEngineLayer* layer, int attribute, ScriptChannel channel,
                                        int value)
{
    const int ch = channelOf(attribute, channel);
    AttributeProxy* a = proxies[(size_t)attribute];
    // Limiting comes before the cast, which would otherwise wrap: 300 becomes 255 here, not 44.
    if (layer != nullptr && ch >= 0 && a->universe >= 0)
        layer->setChannelVal((unsigned)a->universe, (unsigned)ch, (unsigned char)juce::jlimit(0, 255, value));
}

// For an attribute that is not RGB the array stays as the caller filled it, so the caller must set
// its starting values.
void FixtureScriptDevice::getColour(DmxEngineLayer* layer, int attribute, std::array<int, 8>& c)
{
    if (auto* rgb = dynamic_cast<RgbProxy*>(proxies[(size_t)attribute]))
        rgb->getColour(layer, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
}

void FixtureScriptDevice::setColour(DmxEngineLayer* layer, int attribute, const std::array<int, 8>& c)
{
    if (auto* rgb = dynamic_cast<RgbProxy*>(proxies[(size_t)attribute]))
        rgb->setColour(layer, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
}

// As with colours, pan and tilt keep the caller's values when the attribute is not a position.
void FixtureScriptDevice::getPosFloat(DmxEngineLayer* layer, int attribute, float& pan, float& tilt)
{
    if (auto* position = dynamic_cast<PanTiltProxy*>(proxies[(size_t)attribute]))
        position->getPosFloat(layer, pan, tilt);
}

void FixtureScriptDevice::setPosFloat(DmxEngineLayer* layer, int attribute, float pan, float tilt)
{
    if (auto* position = dynamic_cast<PanTiltProxy*>(proxies[(size_t)attribute]))
        position->setPosFloat(layer, pan, tilt);
}

void FixtureScriptDevice::oscillate(DmxEngineLayer* layer, int attribute, ScriptChannel channel,
                                    const ScriptOscillator& o)
{
    const int ch = channelOf(attribute, channel);
    AttributeProxy* a = proxies[(size_t)attribute];
    if (layer == nullptr || ch < 0 || a->universe < 0)
        return;
    const auto waveform = (DmxOscWaveForm)o.waveform;
    int fine = -1;
    if (auto* position = dynamic_cast<PanTiltProxy*>(a); position != nullptr && position->is16bit)
    {
        // For a position, only pan and tilt get past the channel check above, so anything other
        // than pan is tilt here.
        const int fineOffset =
            channel == ScriptChannel::pan ? position->finePanOffset : position->fineTiltOffset;
        // A 16-bit position without this fine channel keeps fine at -1 and falls back to the 8-bit
        // oscillator on the coarse channel.
        if (fineOffset >= 0)
            fine = a->startChannel + fineOffset;
    }
    if (fine >= 0)
        layer->oscChannel_16b((unsigned)a->universe, (unsigned)ch, (unsigned)fine, waveform,
                              (unsigned)o.periodMs, o.phase, o.amplitude, o.duty);
    else
        layer->oscChannel((unsigned)a->universe, (unsigned)ch, waveform, (unsigned)o.periodMs, o.phase,
                          o.amplitude, o.duty);
}

std::unique_ptr<ScriptDevice> FixtureScriptDeviceSource::deviceFor(unsigned deviceNumber)
{
    // The model starts with id 0, and an id still 0 after the lookup means that no patched fixture
    // has this number. Callers get null for that and for a fixture without a proxy.
    PatchedFixtureModel fixture(0);
    fixture.getFromDeviceNumber((int)deviceNumber);
    if (fixture.id == 0)
        return nullptr;
    FixtureProxy* proxy = FixtureProxyFactory::getInstance()->getProxyRef(fixture.id);
    if (proxy == nullptr)
        return nullptr;
    return std::make_unique<FixtureScriptDevice>(*proxy);
}
