/*
 * Measures how long a look and a cuelist take to render from the show database. RenderShow builds
 * a complete show in a temporary folder, and the benchmarks render it again and again with only
 * the render call in the loop. The show works through process-wide singletons and the global
 * pythonEngine, so only one RenderShow may live at a time. After the loop each benchmark checks
 * the size of the last result, so that an empty render is not reported as a fast one.
 */
#include "base/BuildPaths.h"
#include <benchmark/benchmark.h>

#include "database/PatchedFixtureModel.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "fixtures/FixtureProxyFactory.h"
#include "fixtures/StarterFixtureLibrary.h"
#include "rendering/CuelistRenderer.h"
#include "rendering/LookRenderer.h"
#include "scripting/PythonEngine.h"
#include "support/TestSupport.h"

namespace
{
// A show of 50 patched starter fixtures of five kinds, three palettes on all of them
// (intensity, colour, position) and a look that uses the palettes and sets a few
// values of its own; optionally an effect tweak on 20 devices.
class RenderShow
{
public:
    explicit RenderShow(bool withEffect) : root(uniqueTempFolder("ombra-bench"))
    {
        const juce::File macros = root.getChildFile("Macros");
        // Creates the root and Macros folders on the way; the copy below needs its target folder
        // to exist.
        macros.getChildFile("Colour").createDirectory();
        juce::File(BuildPaths::dataFolder)
            .getChildFile("Macros/Colour/Dimmer and Colour.py")
            .copyFileTo(macros.getChildFile("Colour/Dimmer and Colour.py"));
        scripts = std::make_unique<PythonEngine>(macros);
        // The global only borrows the engine; scripts owns it and decides when it ends.
        pythonEngine = scripts.get();

        auto* db = TalvoDatabase::getInstance();
        const juce::File library = root.getChildFile("Fixtures.omb");
        createStarterFixtureLibrary(library);
        ShowSchema::createNewShow(root.getChildFile("Bench.omb"));
        db->execDML("PRAGMA foreign_keys = ON;");
        // An attached database belongs to the connection, so this follows the opening of the new
        // show. Binding the path spares it any quoting.
        db->execQuery("ATTACH DATABASE ? AS Fixtures", {library.getFullPathName()});

        // Dimmer, RGB par (3 and 7 channels), wash, extended spot.
        const int modes[] = {9000101, 9000201, 9000203, 9000501, 9000602};
        // Matched to modes by index. Five devices take 1 + 3 + 7 + 11 + 15 = 37 channels, so
        // device 6 starts at address 37 and all fifty fill 370, within universe 0. Only the start
        // address is split by 512, so with many more devices one could straddle two universes.
        const int footprints[] = {1, 3, 7, 11, 15};
        std::vector<unsigned> all, some;
        int address = 0;
        db->startTransaction();
        for (int device = 1; device <= 50; ++device)
        {
            const int kind = (device - 1) % 5;
            PatchedFixtureModel().createPatchedFixture(modes[kind], address / 512, address % 512, device,
                                                       "Device " + juce::String(device));
            address += footprints[kind];
            all.push_back((unsigned)device);
            // The first twenty devices hold four of each kind, and the first ten of them two of
            // each.
            if (device <= 20)
                some.push_back((unsigned)device);
        }
        db->endTransaction();
        FixtureProxyFactory::getInstance()->initialiseFactory();

        GroupModel twenty, ten;
        everything.createGroup(true, "All", "", all, -1);
        twenty.createGroup(true, "First twenty", "", some, -1);
        ten.createGroup(true, "First ten", "", std::vector<unsigned>(some.begin(), some.begin() + 10), -1);

        // Pairs of channel and value, one list per palette; channel -1 is intensity.
        const std::vector<std::vector<std::pair<int, int>>> paletteValues{
            {{-1, 255}}, {{1, 255}, {2, 128}, {3, 0}}, {{0, 100}, {1, 60}}};
        look.createLook("Bench", "", false, -1);
        for (size_t p = 0; p < paletteValues.size(); ++p)
        {
            LookModel palette;
            // The third argument is true for a palette and false for an ordinary look; both are
            // looks with an id, which the tweak and the link below need.
            palette.createLook("Palette " + juce::String((int)p), "", true, -1);
            TweakModel tweak;
            tweak.createTweak(palette.id, everything.id, -1);
            for (auto [channel, value] : paletteValues[p])
                tweak.addAttributeValue(channel, value);
            look.addPaletteToLook(palette.id, 0, (int)p);
            palettes.push_back(palette.id);
        }
        // Both values are also set by the palettes, to 255 and 128, so on these ten devices the
        // renderer has to settle an overlap.
        TweakModel own;
        own.createTweak(look.id, ten.id, -1);
        own.addAttributeValue(-1, 200);
        own.addAttributeValue(2, 10);
        if (withEffect)
        {
            TweakModel fx;
            fx.createTweak(look.id, twenty.id, -1);
            // The filename is relative to the macros folder given to the PythonEngine and must
            // match the script copied there. The row is in place before the parameters are set.
            db->execQuery("INSERT INTO Effects(TweakID, PythonFilename, Name) VALUES(?,?,?)",
                          {fx.id, "/Colour/Dimmer and Colour.py", "Dimmer and Colour"});
            fx.setEffectParams({{"Dimmer and Colour", ""}, {"Level", "0.5"}, {"Colour", "255:128:0"}});
        }
    }

    // Scripts and singletons are taken down first and the folder last, since the open databases
    // and the macros lie in it.
    ~RenderShow()
    {
        scripts.reset();
        FixtureProxyFactory::deleteInstance(false);
        DmxEngine::deleteInstance();
        TalvoDatabase::deleteInstance();
        root.deleteRecursively();
    }

    juce::File root;
    std::unique_ptr<PythonEngine> scripts;
    GroupModel everything;
    std::vector<int> palettes;
    LookModel look;
};

void renderLook(benchmark::State& state, bool withEffect)
{
    // Show and renderer are built once, outside the timed loop, and the same renderer serves every
    // iteration.
    RenderShow show(withEffect);
    LookRenderer renderer;
    size_t channels = 0;
    for (auto _ : state)
        channels = renderer.renderLook(show.look).channels.size();
    // The intensity palette covers all fifty devices, so fewer than one channel per device means
    // that something was left out. It is a floor, not the exact count.
    if (channels < 50)
        state.SkipWithError("the look did not render");
    state.counters["channels"] = (double)channels;
}

void BM_RenderLook50Devices3Palettes(benchmark::State& state)
{
    renderLook(state, false);
}
void BM_RenderLook50Devices3PalettesAndEffectOn20(benchmark::State& state)
{
    renderLook(state, true);
}
BENCHMARK(BM_RenderLook50Devices3Palettes)->Unit(benchmark::kMillisecond);

// A cuelist of 200 cues over the same 50 devices: each cue's look takes one of the
// palettes and sets intensity and one more channel of its own on every device.
void BM_RenderCuelist200Cues50Devices(benchmark::State& state)
{
    RenderShow show(false);
    auto* db = TalvoDatabase::getInstance();
    CuelistModel cuelist;
    cuelist.createCuelist("Bench", "", -1);
    db->startTransaction();
    for (int i = 0; i < 200; ++i)
    {
        LookModel look;
        look.createLook("Cue " + juce::String(i), "", false, -1);
        look.addPaletteToLook(show.palettes[(size_t)i % show.palettes.size()], 0, 0);
        TweakModel own;
        own.createTweak(look.id, show.everything.id, -1);
        // With 200 cues, i % 256 is simply i: cue 4 takes palette 4 % 3 = 1, intensity 4 and 251
        // on channel 1. Neighbouring cues therefore always differ in both values.
        own.addAttributeValue(-1, i % 256);
        own.addAttributeValue(1, 255 - i % 256);
        CueModel cue;
        cue.createCue(cuelist.id, look.id);
        cuelist.moveCue(cue.id, 9999999);
    }
    // The cues are committed before rendering starts, so no write falls into the timed loop.
    db->endTransaction();

    CuelistRenderer renderer;
    size_t cues = 0;
    for (auto _ : state)
        cues = renderer.renderCuelist(cuelist).cues.size();
    // One rendered cue is expected for each cue created, so this number must follow the loop's
    // limit above.
    if (cues != 200)
        state.SkipWithError("the cuelist did not render");
}
BENCHMARK(BM_RenderCuelist200Cues50Devices)->Unit(benchmark::kMillisecond);
// Benchmarks run in the order they are registered, so the look with the Python effect comes last.
BENCHMARK(BM_RenderLook50Devices3PalettesAndEffectOn20)->Unit(benchmark::kMillisecond);
} // namespace
