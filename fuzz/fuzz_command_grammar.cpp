// Lines typed into the console's command input: any bytes must parse without a
// crash or a hang, no line may name more than the show's devices or the engine's
// channels, however large its numbers, and the line is then carried out as the
// console does, on a show with one dimmer and an effect script. Leading zeros in
// front of a level or an effect parameter never change it.
#include "FuzzSupport.h"

#include "commandline/CommandExecution.h"
#include "commandline/CommandGrammar.h"
#include "commandline/CommandState.h"
#include "commandline/FakeCommandContext.h"
#include "database/ShowSchema.h"
#include "database/TalvoChannelCategory.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "engine/EngineLocks.h"
#include "fixtures/FixtureProxy.h"

#include <cmath>
#include <cstring>

namespace
{
FakeCommandContext& show()
{
    static FakeCommandContext context = []
    {
        FakeCommandContext c;
        for (uint32_t d = 1; d <= 64; ++d)
            c.devicesInUse.push_back(d);
        c.devicesInUse.push_back(4096);
        c.devicesInUse.push_back(2147483647u);
        c.libraryGroupsByNumber[1] = 10;
        c.groupsByName["Front"] = 11;
        c.cueNumbers = {1, 2};
        c.cueNames = {"Intro"};
        c.paletteNumbers = {1};
        c.cuelistNumbers = {1};
        return c;
    }();
    return context;
}

struct Show
{
    Show()
    {
        const auto folder = FuzzSupport::tempFolder();
        if (!ShowSchema::createNewShow(folder.getChildFile("Show.omb")))
            FuzzSupport::fail("no show", folder.getFullPathName());
        macros = folder.getChildFile("Macros");
        macros.getChildFile("Moves").createDirectory();
        macros.getChildFile("Moves/Chase.py").replaceWithText("# chase\n");
        // Device 1: a dimmer on the first channel.
        dimmer = std::make_unique<FixtureProxy>(0, 0, 0, "Dimmer", 1, std::vector<FixtureChannelRow>{});
        dimmer->attributes.push_back(
            std::make_unique<SimpleProxy>(dimmer.get(), "Dimmer", 0, 0, channelCategoryDimmer, 0, 0, 255));
        show().layer = &layer;
        show().fixtures = {dimmer.get()};
    }

    DmxEngine engine;
    DmxEngineLayer layer{&engine};
    std::unique_ptr<FixtureProxy> dimmer;
    juce::File macros;
};

// The level and the effect parameters a line reads, through the console's parse state.
std::pair<double, std::vector<float>> numbersOf(const juce::String& line)
{
    CommandState state(show());
    state.parseLine(line);
    return {state.levelValue, state.fxParams};
}

// A number made of the input's first bytes, written out in full and then with leading
// zeros: both texts must read the same.
void checkLeadingZeros(const uint8_t* data, size_t size)
{
    if (size < 9)
        return;
    double value;
    std::memcpy(&value, data, sizeof value);
    value = std::fabs(value);
    if (!std::isfinite(value))
        return;
    char buffer[400];
    snprintf(buffer, sizeof buffer, data[8] & 1 ? "%.17g" : "%.6f", value);
    const juce::String text(buffer);
    const juce::String zeros = juce::String::repeatedString("0", 1 + data[8] % 64);
    for (const auto& [plain, padded] : {std::pair{"1 @ " + text + "d", "1 @ " + zeros + text + "d"},
                                        std::pair{"fx \"Chase\" -" + text, "fx \"Chase\" -" + zeros + text}})
    {
        if (numbersOf(plain) != numbersOf(padded))
            FuzzSupport::fail("leading zeros changed a number", padded);
    }
}

size_t countOf(const uint8_t* data, size_t size, char c)
{
    return static_cast<size_t>(std::count(data, data + size, static_cast<uint8_t>(c)));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    FuzzSupport::answerPrompts([](const PromptRequest&) { return 0; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& context = show();
    context.groupSelections.clear();
    context.deviceSelections.clear();
    context.recorded.clear();
    context.effects.clear();
    context.saved.clear();
    context.patched.clear();
    takePendingConsoleText();

    // The grammar reads bytes; the input line hands it UTF-8 text.
    CommandState state(context);
    state.resetForParse();
    const auto* first = reinterpret_cast<const char*>(data);
    parser::parse_the_cmd(state, first, first + size);
    if (const auto text = FuzzSupport::validText(data, size))
        state.parseLine(*text);

    // Each "/" adds at most the devices in use, every other number at most one entry.
    const size_t bound = countOf(data, size, '/') * context.devicesInUse.size() + size;
    if (state.deviceNumbers.size() > bound)
        FuzzSupport::fail("a device list outgrows its line", juce::String(state.deviceNumbers.size()));

    if (state.commandType == CmdPark || state.commandType == CmdUnpark)
    {
        const auto named = state.rawChannels();
        if (named.channels.size() > 4096 || (named.error.isNotEmpty() && !named.channels.empty()))
            FuzzSupport::fail("a park line names channels beyond the engine", named.error);
        for (const int e : named.channels)
            if (e < 0 || e >= 4096)
                FuzzSupport::fail("a parked channel lies outside the engine", juce::String(e));
    }
    if (state.commandType == CmdPatch)
    {
        const auto plan = state.patchPlan();
        if (plan.steps.size() > 4096 || (plan.error.isNotEmpty() && !plan.steps.empty()))
            FuzzSupport::fail("a patch line writes beyond the engine", plan.error);
        for (const auto& s : plan.steps)
            if (s.universe < 0 || s.universe >= 8 || s.channel < 0 || s.channel >= 512)
                FuzzSupport::fail("a dimmer is patched outside the channels", juce::String(s.device));
    }
    if (state.commandType == CmdLevel)
        for (const int current : {0, 100, 255})
            if (const int v = state.levelFor(current); v < 0 || v > 255)
                FuzzSupport::fail("a level leaves 0..255", juce::String(v));

    // Carried out as the console does. A level that applies sets the dimmer to what
    // the parse state says for the value it had.
    if (const auto text = FuzzSupport::validText(data, size))
    {
        static Show rig;
        context.browserOpen = size % 2 == 0;
        context.browserSelection = {1};
        context.programmerOpen = context.cuelistEditorOpen = size % 3 == 0;
        int before = 0;
        {
            const juce::ScopedLock sl(engineCritSect);
            before = rig.layer.getChannelVal(0);
        }
        CommandState executed(context);
        CommandExecution execution(context, executed, rig.engine, rig.macros);
        const bool done = execution.execute(*text);
        if (done && executed.commandType == CmdLevel)
        {
            const juce::ScopedLock sl(engineCritSect);
            if (const int now = rig.layer.getChannelVal(0); now != executed.levelFor(before))
                FuzzSupport::fail("the dimmer took another level than the line gave",
                                  juce::String(before) + " -> " + juce::String(now));
        }
        takePendingConsoleText();
    }
    checkLeadingZeros(data, size);
    return 0;
}
