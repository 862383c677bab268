#pragma once

#include <optional>
#include <utility>
#include <vector>

class AttributeProxy;
class DmxEngineLayer;

// What the programmer stores for one attribute: its (channel offset, value) pairs
// as they go out now (the programmer layer's own values where it drives them).
class AttributeValueReader
{
public:
    // Colours store their red, green, blue (then amber, white) or cyan, magenta,
    // yellow only when the whole triple is there; pan and tilt, with their fine
    // channels when 16-bit; one channel otherwise. The dimmer of a fixture with a
    // single dimmer channel goes under -1. An unpatched fixture's values read 0;
    // a null layer reads 0 too.
    static std::vector<std::pair<int, int>> read(AttributeProxy* proxy, DmxEngineLayer* layer);
    // Whether the attribute is stored under -1: the dimmer attribute of a fixture
    // with a single dimmer channel.
    static bool storesUnderDimmerKey(const AttributeProxy& proxy);
    // The other key a look may hold the attribute's channel under: the dimmer of a
    // fixture with a single dimmer channel is stored under -1, but a show written
    // elsewhere may hold it under the channel's own offset. Storing the attribute
    // replaces that value, and a release takes it out too.
    static std::optional<int> aliasKeyOf(const AttributeProxy& proxy);
};
