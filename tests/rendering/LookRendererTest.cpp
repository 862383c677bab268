#include "rendering/LookRenderer.h"

#include "rendering/RenderTestSupport.h"

#include <functional>

namespace
{
class LookRendererTest : public RenderTest
{
};

TEST_F(LookRendererTest, EmptyLookRendersAnEmptyRecord)
{
    patched();
    const auto record = LookRenderer().renderLook(look());
    EXPECT_TRUE(record.channels.empty());
    EXPECT_TRUE(record.oscillators.empty());
    EXPECT_EQ(renderLines(), "");
}

// Palettes in reference order, each overriding the ones before, then the look's own
// tweaks over all of them. Device 1 is a dimmer on engine channel 10.
TEST_F(LookRendererTest, LaterPalettesAndOwnTweaksWin)
{
    patch(dimmer8, 0, 10, 1);
    patched();
    const int g = group({1});
    struct Palette
    {
        int value, sortOrder;
    };
    const struct
    {
        const char* label;
        std::vector<Palette> palettes; // in order of insertion
        int own;                       // -1: no own tweak
        int expected;
    } cases[] = {
        {"own tweak over a palette", {{100, -1}}, 200, 200},
        {"later sort order wins", {{60, 1}, {50, 0}}, -1, 60},
        {"unplaced reference comes last", {{70, -1}, {80, 0}}, -1, 70},
        {"ties by insertion", {{30, 2}, {40, 2}}, -1, 40},
        {"palette alone", {{90, 0}}, -1, 90},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        LookModel l = look();
        for (const auto& p : c.palettes)
        {
            LookModel palette = look(true);
            values(palette, g, {{0, p.value}});
            l.addPaletteToLook(palette.id, 0, p.sortOrder);
        }
        if (c.own >= 0)
            values(l, g, {{0, c.own}});
        EXPECT_EQ(render(l), (Values{{10, c.expected}}));
    }
}

TEST_F(LookRendererTest, AGroupOverrideRestrictsThePaletteToTheSharedDevices)
{
    for (int d = 1; d <= 4; ++d)
        patch(dimmer8, 0, 100 + d, d); // device d on engine channel 100 + d
    patched();
    LookModel palette = look(true);
    values(palette, group({4, 2, 1, 3}), {{0, 255}});

    const struct
    {
        const char* label;
        std::vector<unsigned> override; // empty: a group without devices; none: no override
        bool hasOverride;
        Values expected;
    } cases[] = {
        {"no override", {}, false, {{101, 255}, {102, 255}, {103, 255}, {104, 255}}},
        {"override of devices 3 and 4", {4, 3}, true, {{103, 255}, {104, 255}}},
        {"override without devices", {}, true, {{101, 255}, {102, 255}, {103, 255}, {104, 255}}},
        {"override sharing no device", {7, 8}, true, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        LookModel l = look();
        l.addPaletteToLook(palette.id, c.hasOverride ? group(c.override) : 0, -1);
        EXPECT_EQ(render(l), c.expected);
    }
}

TEST_F(LookRendererTest, ValuesLandOnUniverseTimes512PlusStartPlusOffset)
{
    patch(rgb7, 1, 9, 1);      // shown as 2:10
    patch(cmyWash, 0, 100, 2); // dimmer at offset 4
    patch(rgb3, 0, 200, 3);    // no dimmer attribute
    patch(dimmer8, 7, 510, 4); // the last universe: offset 2 runs past channel 4095
    patched();

    const struct
    {
        const char* label;
        unsigned device;
        int offset;
        Values expected;
    } cases[] = {
        {"offset 2 on 2:10", 1, 2, {{523, 77}}},
        {"intensity on the wash", 2, -1, {{104, 77}}},
        {"intensity on the seven-channel par", 1, -1, {{521, 77}}},
        {"intensity on a par without dimmer", 3, -1, {}},
        {"past the last channel", 4, 2, {}},
        {"last channel", 4, 1, {{4095, 77}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        LookModel l = look();
        values(l, group({c.device}), {{c.offset, 77}});
        EXPECT_EQ(render(l), c.expected);
    }
    EXPECT_EQ(renderLines(), "");
}

// A value outside the DMX range can only come from an edited file: it is held to
// the range, never wrapped (300 would otherwise play as 44, -1 as 255).
TEST_F(LookRendererTest, StoredValuesOutsideTheDmxRangeAreHeldToIt)
{
    patch(dimmer8, 0, 0, 1);
    patched();
    const struct
    {
        juce::int64 stored;
        int played;
    } cases[] = {{300, 255},          {256, 255}, {-1, 0},    {-300, 0},
                 {4294967340LL, 255}, {44, 44},   {255, 255}, {0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        LookModel l = look();
        values(l, group({1}), {{0, 1}});
        db->execQuery("UPDATE AttributeValues SET Value=? WHERE TweakID IN (SELECT TweakID FROM Tweaks "
                      "WHERE LookID=?)",
                      {c.stored, l.id});
        EXPECT_EQ(render(l), (Values{{0, c.played}}));
    }
}

TEST_F(LookRendererTest, UnpatchedDevicesAreReportedAndSkipped)
{
    patch(dimmer8, 0, 0, 1);
    patch(dimmer8, 0, 1, 3);
    patched();
    LookModel l = look();
    const int g = group({1, 2, 3});
    values(l, g, {{0, 10}});
    values(l, g, {{0, 20}});
    EXPECT_EQ(render(l), (Values{{0, 20}, {1, 20}}));
    // One line for the device in each attribute tweak.
    const juce::String line = "Error: device number 2 is not patched. Ignoring device.";
    EXPECT_EQ(renderLines(), line + "\n" + line);
}

// The patch takes 0 and negative device numbers; a group of them still renders.
TEST_F(LookRendererTest, ZeroAndNegativeDeviceNumbersRender)
{
    patch(dimmer8, 0, 5, -1);
    patch(dimmer8, 0, 6, 0);
    patch(dimmer8, 0, 7, 2);
    patched();
    LookModel l = look();
    values(l, group({(unsigned)-1, 0, 2, (unsigned)-7}), {{0, 128}});
    EXPECT_EQ(render(l), (Values{{5, 128}, {6, 128}, {7, 128}}));
    EXPECT_EQ(renderLines(), "Error: device number -7 is not patched. Ignoring device.");
}

TEST_F(LookRendererTest, PackedChannelsComeInAscendingOrderWithTheirValues)
{
    patch(rgb7, 0, 40, 1);
    patch(rgb7, 0, 0, 2);
    patched();
    LookModel l = look();
    values(l, group({1, 2}), {{3, 0x12}, {1, 0xff}}); // blue, then red
    const auto record = LookRenderer().renderLook(l);
    // Hand-packed: value << 16 | channel, channels ascending.
    EXPECT_EQ(record.channels, (std::vector<uint32_t>{0xff0001, 0x120003, 0xff0029, 0x12002b}));
}

// The whole road: patched starter fixtures, a group, a palette and a look using it,
// rendered and played in a layer of the engine, read back from the merged frame.
TEST_F(LookRendererTest, ARenderedLookPlaysThroughTheEngineMerge)
{
    patch(rgb7, 0, 0, 1);
    patch(rgb7, 0, 7, 2);
    patch(cmyWash, 1, 0, 3);
    patched();
    ASSERT_TRUE(engine->areFixturesReady());

    LookModel red = look(true);
    values(red, group({1, 2}), {{-1, 255}, {1, 255}, {2, 0}, {3, 0}});
    LookModel l = look();
    l.addPaletteToLook(red.id, 0, -1);
    values(l, group({2, 3}), {{-1, 128}});      // device 2 at half, the wash too
    values(l, group({3}), {{5, 40}, {0, 200}}); // the wash's cyan and pan

    const auto record = LookRenderer().renderLook(l);
    DmxEngineLayer layer(engine);
    layer.inactive = false;
    for (uint32_t entry : record.channels)
        layer.setChannelVal(0, SnapshotLayer::channelOf(entry), (unsigned char)SnapshotLayer::valueOf(entry));
    engine->addLayer(&layer);
    engine->calculateFrame();
    const auto out = engine->getOutFrame();
    engine->removeLayer(&layer);

    // Device 1: dimmer 255, red 255; device 2: dimmer 128 over the palette's 255.
    EXPECT_EQ((std::vector<int>{out[0], out[1], out[2], out[3]}), (std::vector<int>{255, 255, 0, 0}));
    EXPECT_EQ((std::vector<int>{out[7], out[8], out[9], out[10]}), (std::vector<int>{128, 255, 0, 0}));
    // The wash on 2:1: pan 200, dimmer (offset 4) 128, cyan 40.
    EXPECT_EQ((std::vector<int>{out[512], out[516], out[517]}), (std::vector<int>{200, 128, 40}));
}

const char* const levelEffect = R"PY(
import _DmxApi as d
if d.QueryParams():
    d.AddTitle("Dimmer")
    d.AddParam("Level", "", 0.0, 1.0, 0.25, True)
    d.AddParam("Period", "s", 0.1, 10.0, 1.0, True)
    d.QueryParamsComplete()
else:
    for i in range(d.GetNumSelDevices()):
        d.SetDimmer(i, d.GetParamVal("Level"))
        d.OscDimmer(i, 1, d.GetParamVal("Period"), 0.0, 0.5, 0.25)
)PY";

TEST_F(LookRendererTest, EffectTweaksRunTheirScriptWithTheStoredValues)
{
    for (int d = 1; d <= 3; ++d)
        patch(dimmer8, 0, 20 + d, d);
    patched();
    startScripts();
    scripts.write("/Level.py", levelEffect);

    LookModel palette = look(true);
    effect(palette, group({1, 2, 3}), "/Level.py", {"", "1", "2"});
    LookModel l = look();
    l.addPaletteToLook(palette.id, group({3, 2}), -1); // the script writes devices 2 and 3 only
    values(l, group({3}), {{0, 9}});                   // a later static value keeps the oscillator

    const auto record = LookRenderer().renderLook(l);
    EXPECT_EQ(channelsOf(record), (Values{{22, 255}, {23, 9}}));
    // Square wave, 2 s period, phase 0, amplitude 0.5 -> 500, duty 0.25 -> 2500.
    SnapshotOscEntry osc{22, -1, 1, 2000, 0, 500, 2500};
    std::vector<SnapshotOscEntry> expected{osc, osc};
    expected[1].channel = 23;
    EXPECT_EQ(record.oscillators, expected);
    const auto log = takePendingConsoleText();
    EXPECT_FALSE(log.contains("Error")) << log;
}

TEST_F(LookRendererTest, AMissingScriptIsReportedAndTheRestStillRenders)
{
    patch(dimmer8, 0, 0, 1);
    patched();
    startScripts();
    LookModel l = look();
    const int g = group({1});
    values(l, g, {{0, 10}});
    effect(l, g, "/Gone.py", {});
    effect(l, g, "", {});
    values(l, group({1}), {{0, 30}});
    EXPECT_EQ(render(l), (Values{{0, 30}}));
    EXPECT_EQ(renderLines(), "Error: could not find FX script '/Gone.py'\n"
                             "Error: could not find FX script ''");
}

// A declaration that never completes ends the look's own tweaks at that effect; the
// palette drawn before it stays.
TEST_F(LookRendererTest, ADeclarationThatNeverCompletesDropsTheRestOfThatLook)
{
    for (int d = 1; d <= 3; ++d)
        patch(dimmer8, 0, d, d);
    patched();
    startScripts();
    scripts.write("/Forever.py", "while True:\n    pass\n");
    scripts.write("/NoEnd.py", "import _DmxApi as d\nif d.QueryParams():\n    d.AddTitle('x')\n");

    for (const char* script : {"/NoEnd.py", "/Forever.py"})
    {
        SCOPED_TRACE(script);
        LookModel palette = look(true);
        values(palette, group({1}), {{0, 11}});
        LookModel l = look();
        l.addPaletteToLook(palette.id, 0, -1);
        values(l, group({2}), {{0, 22}}, 0);
        effect(l, group({2}), script, {}, 1);
        values(l, group({3}), {{0, 33}}, 2);

        takePendingConsoleText();
        EXPECT_EQ(render(l), (Values{{1, 11}, {2, 22}}));
        const auto log = takePendingConsoleText();
        EXPECT_TRUE(log.contains("Error: failed while loading FX script '" + juce::String(script) + "'"))
            << log;
    }
}
} // namespace

namespace
{
// A render runs its effects in a context of its own around a scratch layer that dies
// with the render. Afterwards the engine names no layer when no context was in force,
// and one that was in force has its layer, loaded script and parameter values back.
TEST_F(LookRendererTest, ARenderGivesTheScriptContextBackAsItWas)
{
    patch(dimmer8, 0, 0, 1);
    patched();
    auto& scripts = startScripts();
    this->scripts.write("/Level.py", levelEffect);
    LookModel l = look();
    const int g = group({1});
    effect(l, g, "/Level.py", {"", "1", "2"});

    EXPECT_EQ(render(l), (Values{{0, 255}}));
    EXPECT_EQ(scripts.getTargetLayer(), nullptr);
    EXPECT_TRUE(scripts.getScriptName().isEmpty());

    DmxEngineLayer programmer(engine);
    ScriptContext context(scripts, &programmer);
    ASSERT_TRUE(context.loadScript(0, "/Level.py", g));
    context.runScript(0, {"", "0.2", "3"}, g, {});
    EXPECT_EQ(render(l), (Values{{0, 255}})) << "the render ran with the stored values";
    EXPECT_EQ(scripts.getTargetLayer(), &programmer);
    EXPECT_EQ(scripts.getScriptName(), "/Level.py");
    EXPECT_FALSE(context.isQueryFlagSet());
    EXPECT_EQ(asTexts(context.getParamTexts()), juce::StringArray({"Dimmer=", "Level=0.2", "Period=3"}));

    // Phase two without new values still writes the context's own level into its layer.
    programmer.clearAllChannels();
    context.runScript(0, {}, g, {});
    EXPECT_EQ(programmer.getChannelVal(0), 51);
}

// A script that exists but is refused (outside the Macros folder, or a link inside it
// leading out) is a missing script: it is reported and the look's later tweaks render.
TEST_F(LookRendererTest, ARefusedScriptCountsAsMissingAndTheRestRenders)
{
    for (int d = 1; d <= 2; ++d)
        patch(dimmer8, 0, d, d);
    patched();
    startScripts();
    const juce::File outside = scripts.root.getChildFile("Outside.py");
    outside.replaceWithText(levelEffect);
    ASSERT_TRUE(outside.createSymbolicLink(scripts.macros.getChildFile("Link.py"), true));

    for (const char* name : {"/../Outside.py", "/Link.py"})
    {
        SCOPED_TRACE(name);
        LookModel l = look();
        effect(l, group({1}), name, {"", "1", "2"}, 0);
        values(l, group({2}), {{0, 77}}, 1);
        takePendingConsoleText();
        EXPECT_EQ(render(l), (Values{{2, 77}}));
        const auto log = renderLines();
        EXPECT_TRUE(log.contains("Error: could not find FX script '" + juce::String(name) + "'")) << log;
        EXPECT_FALSE(log.contains("failed while loading")) << log;
    }
}

// A stored group id of -1 (a damaged or edited show) names no group. Reading the look
// (rendering it, looking for a tweak) never inserts a group row for it.
TEST_F(LookRendererTest, AStoredGroupIdOfMinusOneWritesNothing)
{
    patch(dimmer8, 0, 0, 1);
    patched();
    LookModel palette = look(true);
    values(palette, group({1}), {{0, 40}});
    LookModel l = look();
    l.addPaletteToLook(palette.id, group({1}), -1);
    values(l, group({1}), {{0, 90}});
    // Written without the foreign-key check, as a file from elsewhere may be.
    ASSERT_TRUE(db->execDML("PRAGMA foreign_keys = OFF;"));
    db->execQuery("UPDATE CuesHavePalettes SET GroupID=-1 WHERE CueLookID=?", {l.id});
    db->execQuery("UPDATE Tweaks SET GroupID=-1 WHERE LookID=?", {l.id});
    ASSERT_TRUE(db->execDML("PRAGMA foreign_keys = ON;"));
    ASSERT_EQ(count("SELECT count(*) FROM Tweaks WHERE GroupID=-1"), 1);
    const auto rows = [&]
    {
        return std::vector<int>{
            count("SELECT count(*) FROM Groups"), count("SELECT count(*) FROM GroupDevices"),
            count("SELECT count(*) FROM Tweaks"), count("SELECT count(*) FROM CuesHavePalettes")};
    };
    const auto before = rows();

    struct Case
    {
        const char* reader;
        std::function<void()> read;
    };
    const Case cases[] = {
        {"render",
         [&] {
             EXPECT_EQ(render(l), (Values{{0, 40}})) << "the tweak has no devices";
         }},
        {"find a group's tweak", [&] { EXPECT_EQ(l.findExistingTweak(5, {}).id, 0); }},
        {"find the selection's tweak", [&] { EXPECT_EQ(l.findExistingTweak(-1, {1}).id, 0); }},
        {"the tweak's group", [&] { EXPECT_EQ(l.getTweaks().front().getGroup().id, 0); }},
    };
    for (const auto& c : cases)
    {
        c.read();
        EXPECT_EQ(rows(), before) << c.reader;
    }
}
} // namespace
