// Lines typed into the console's command input: any bytes must parse without a
// crash or a hang, and no line may name more than the show's devices or the engine's
// channels, however large its numbers.
#include "FuzzSupport.h"

#include "commandline/CommandGrammar.h"
#include "commandline/CommandState.h"
#include "commandline/FakeCommandContext.h"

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

size_t countOf(const uint8_t* data, size_t size, char c)
{
    return static_cast<size_t>(std::count(data, data + size, static_cast<uint8_t>(c)));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& context = show();
    context.groupSelections.clear();
    context.deviceSelections.clear();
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
    return 0;
}
