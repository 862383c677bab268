/*
 * Checks which pairs of channel offset and value AttributeValueReader::read returns for an
 * attribute. Each table row builds one kind of proxy on a fresh rig, whose layer holds a different
 * value at each offset, so a wrong offset shows up as a wrong number. The row also sets the
 * fixture's dimmer facts, because they decide the key a dimmer is stored under. A second test
 * covers a null layer and a null proxy.
 */
#include "programmer/AttributeValueReader.h"
#include "engine/DmxEngineLayer.h"
#include "fixtures/AttributeProxy.h"
#include "fixtures/FixtureProxy.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using Pairs = std::vector<std::pair<int, int>>;
using C = RgbProxy::Component;

// A fixture at universe 0, start channel 20; the layer holds 100 + offset on each
// of the fixture's first twelve channels, so every stored value names its channel.
struct Rig
{
    DmxEngineLayer layer{nullptr};
    FixtureProxy fixture{0, 20, 0, "Fixture", 1, {}};
    Rig()
    {
        for (int offset = 0; offset < 12; ++offset)
            layer.setChannelVal(0, (unsigned)(20 + offset), (unsigned char)(100 + offset));
    }
};

// Start channel 20 matches the rig, so an offset of 4 reads channel 24, which holds 104.
// Components not listed keep the proxy's own default, which is how a row leaves a colour out.
std::unique_ptr<AttributeProxy> colour(Rig& rig, std::initializer_list<std::pair<C, int>> offsets,
                                       int universe = 0)
{
    auto p = std::make_unique<RgbProxy>(&rig.fixture, "Colour", universe, 20, 2);
    for (auto [c, offset] : offsets)
        p->channelOffsets[(size_t)c] = offset;
    return p;
}

std::unique_ptr<AttributeProxy> position(Rig& rig, bool fine)
{
    auto p = std::make_unique<PanTiltProxy>(&rig.fixture, "Position", 0, 20, 1, fine);
    p->panOffset = 0;
    p->tiltOffset = 2;
    if (fine)
    {
        // The fine channels lie between the coarse ones, pan on 0 and 1 and tilt on 2 and 3, so
        // channel order differs from the expected storing order 0, 2, 1, 3.
        p->finePanOffset = 1;
        p->fineTiltOffset = 3;
    }
    return p;
}

struct Case
{
    const char* name;
    // Goes into the fixture's singleIntensity. When true, the fixture's dimmer is expected under
    // -1 instead of its own offset 3.
    bool singleDimmer;
    std::function<std::unique_ptr<AttributeProxy>(Rig&)> make;
    // Offset first, then value. Compared as a vector, so the order counts as well as the content.
    Pairs expected;
};
} // namespace

TEST(AttributeValueReader, StoresEachKindOfAttributeByItsChannelOffsets)
{
    const std::vector<Case> cases = {
        {"rgb with amber and white",
         false,
         [](Rig& r) {
             return colour(r, {{C::red, 4}, {C::green, 5}, {C::blue, 6}, {C::amber, 7}, {C::white, 8}});
         },
         {{4, 104}, {5, 105}, {6, 106}, {7, 107}, {8, 108}}},
        // Kept as the fixture library defines it: without blue no colour is stored.
        {"rgb without blue",
         false,
         [](Rig& r) {
             return colour(r, {{C::red, 4}, {C::green, 5}, {C::amber, 7}});
         },
         {}},
        {"cmy",
         false,
         [](Rig& r) {
             return colour(r, {{C::cyan, 5}, {C::magenta, 6}, {C::yellow, 7}});
         },
         {{5, 105}, {6, 106}, {7, 107}}},
        {"cmy without yellow",
         false,
         [](Rig& r) {
             return colour(r, {{C::cyan, 5}, {C::magenta, 6}});
         },
         {}},
        {"8-bit position", false, [](Rig& r) { return position(r, false); }, {{0, 100}, {2, 102}}},
        {"16-bit position: coarse first, then fine",
         false,
         [](Rig& r) { return position(r, true); },
         {{0, 100}, {2, 102}, {1, 101}, {3, 103}}},
        {"ranged channel",
         false,
         [](Rig& r) { return std::make_unique<EnumProxy>(&r.fixture, "Gobo", 0, 20, 5, 9, 0, 0); },
         {{9, 109}}},
        {"dimmer of a fixture with one dimmer channel",
         true,
         [](Rig& r) { return std::make_unique<SimpleProxy>(&r.fixture, "Dimmer", 0, 20, 7, 3, 0, 255); },
         {{-1, 103}}},
        {"fine dimmer channel of a fixture with one dimmer channel",
         true,
         [](Rig& r) { return std::make_unique<SimpleProxy>(&r.fixture, "Dimmer fine", 0, 20, 7, 4, 0, 255); },
         {{4, 104}}},
        {"dimmer of a fixture with two dimmer channels",
         false,
         [](Rig& r) { return std::make_unique<SimpleProxy>(&r.fixture, "Dimmer", 0, 20, 7, 3, 0, 255); },
         {{3, 103}}},
        {"single channel that is no dimmer",
         true,
         [](Rig& r) { return std::make_unique<SimpleProxy>(&r.fixture, "Zoom", 0, 20, 4, 10, 0, 0); },
         {{10, 110}}},
        {"unpatched fixture stores zeros",
         false,
         [](Rig& r) {
             // The layer still holds 104 to 106 at these offsets in universe 0, so the expected
             // zeros show that universe -1 doesn't fall back to it.
             return colour(r, {{C::red, 4}, {C::green, 5}, {C::blue, 6}}, -1);
         },
         {{4, 0}, {5, 0}, {6, 0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new rig per row keeps the dimmer pointer set below from reaching the next row. It is
        // declared before the proxy so that it outlives it, as the proxy is built with a pointer
        // to the fixture.
        Rig rig;
        rig.fixture.singleIntensity = c.singleDimmer;
        auto proxy = c.make(rig);
        // The fixture's dimmer attribute is the one named so.
        if (auto* simple = dynamic_cast<SimpleProxy*>(proxy.get());
            simple != nullptr && simple->name == "Dimmer")
            rig.fixture.dimmer = simple;
        EXPECT_EQ(AttributeValueReader::read(proxy.get(), &rig.layer), c.expected);
    }
}

TEST(AttributeValueReader, WithoutALayerEveryValueIsZero)
{
    Rig rig;
    auto proxy = position(rig, false);
    // Without a layer the offsets are still listed, each with 0; without an attribute the list
    // itself is empty.
    EXPECT_EQ(AttributeValueReader::read(proxy.get(), nullptr), (Pairs{{0, 0}, {2, 0}}));
    EXPECT_TRUE(AttributeValueReader::read(nullptr, &rig.layer).empty());
}
