/*
 * Turns an attribute into the (offset, value) pairs to store, by testing its concrete proxy type
 * and reading each channel's outgoing value from the layer. A channel that cannot be read still
 * yields its pair, with value 0, so the keys do not depend on the patch. storesUnderDimmerKey
 * decides when read uses key -1, and aliasKeyOf gives the channel's real offset for that same
 * case.
 */
#include "programmer/AttributeValueReader.h"

#include "database/TalvoChannelCategory.h"
#include "engine/DmxEngineLayer.h"
#include "fixtures/AttributeProxy.h"
#include "fixtures/FixtureProxy.h"

namespace
{
bool patched(const AttributeProxy& proxy)
{
    return proxy.universe >= 0 && proxy.startChannel >= 0;
}

bool isSingleDimmer(const SimpleProxy& simple)
{
    return AttributeValueReader::storesUnderDimmerKey(simple);
}

int layerValue(const AttributeProxy& proxy, DmxEngineLayer* layer, int offset)
{
    if (layer == nullptr || !patched(proxy))
        return 0;
    // The fixture-relative offset is mapped to an engine channel only for the lookup. A negative
    // result must be caught before the cast, which would turn it into a huge channel number.
    const int channel = proxy.engineChannel(offset);
    return channel >= 0 ? (int)layer->getOutgoingValue((unsigned)channel) : 0;
}
} // namespace

std::vector<std::pair<int, int>> AttributeValueReader::read(AttributeProxy* proxy, DmxEngineLayer* layer)
{
    std::vector<std::pair<int, int>> values;
    if (proxy == nullptr)
        return values;

    if (auto* rgb = dynamic_cast<RgbProxy*>(proxy))
    {
        using C = RgbProxy::Component;
        auto add = [&](C c)
        {
            values.emplace_back(rgb->channelOffsets[(size_t)c],
                                layerValue(*rgb, layer, rgb->channelOffsets[(size_t)c]));
        };
        // A partial triple adds nothing, and amber or white count only beside a full red, green
        // and blue. The two blocks are independent: with both triples present, the RGB pairs come
        // before the CMY ones.
        if (rgb->has(C::red) && rgb->has(C::green) && rgb->has(C::blue))
        {
            add(C::red);
            add(C::green);
            add(C::blue);
            if (rgb->has(C::amber))
                add(C::amber);
            if (rgb->has(C::white))
                add(C::white);
        }
        if (rgb->has(C::cyan) && rgb->has(C::magenta) && rgb->has(C::yellow))
        {
            add(C::cyan);
            add(C::magenta);
            add(C::yellow);
        }
    }
    else if (auto* position = dynamic_cast<PanTiltProxy*>(proxy))
    {
        for (int offset : {position->panOffset, position->tiltOffset})
            values.emplace_back(offset, layerValue(*position, layer, offset));
        if (position->is16bit)
            for (int offset : {position->finePanOffset, position->fineTiltOffset})
                values.emplace_back(offset, layerValue(*position, layer, offset));
    }
    else if (auto* ranged = dynamic_cast<EnumProxy*>(proxy))
    {
        values.emplace_back(ranged->channelOffset, layerValue(*ranged, layer, ranged->channelOffset));
    }
    else if (auto* simple = dynamic_cast<SimpleProxy*>(proxy))
    {
        // Only the key becomes -1; the value is still read at the channel's real offset.
        values.emplace_back(isSingleDimmer(*simple) ? -1 : simple->channelOffset,
                            layerValue(*simple, layer, simple->channelOffset));
    }
    return values;
}

bool AttributeValueReader::storesUnderDimmerKey(const AttributeProxy& proxy)
{
    // Only the fixture's dimmer itself: the key stands for that one channel, and a
    // fine dimmer channel (of the same category) stored there would take its place.
    return proxy.category == channelCategoryDimmer && proxy.fixture != nullptr &&
           proxy.fixture->singleIntensity && proxy.fixture->dimmer == &proxy;
}

// Only a SimpleProxy qualifies, as in read. A negative offset gives no alias, so -1 is not offered
// as an alternative to itself.
std::optional<int> AttributeValueReader::aliasKeyOf(const AttributeProxy& proxy)
{
    if (auto* simple = dynamic_cast<const SimpleProxy*>(&proxy);
        simple != nullptr && isSingleDimmer(*simple) && simple->channelOffset >= 0)
        return simple->channelOffset;
    return std::nullopt;
}
