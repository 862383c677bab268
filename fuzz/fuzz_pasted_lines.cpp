// A paste into the console's command input on a show of 1,000 devices: the input,
// and the input repeated as a paste of many copies joined by " + ", each parsed as
// the console parses a line. A line's devices go to the Device Browser once (and
// once before each group it names), as the list the line ends with; the list grows
// no faster than the line. libFuzzer's time limit catches a parse that grows faster
// than the line and its selection.
#include "FuzzSupport.h"

#include "base/TermMsg.h"
#include "commandline/CommandState.h"
#include "commandline/FakeCommandContext.h"

#include <algorithm>

namespace
{
FakeCommandContext& show()
{
    static FakeCommandContext context = []
    {
        FakeCommandContext c;
        for (uint32_t d = 1; d <= 1000; ++d)
            c.devicesInUse.push_back(d);
        c.libraryGroupsByNumber[1] = 10;
        c.groupsByName["Front"] = 11;
        return c;
    }();
    return context;
}

// The number of entries in the line's device list.
size_t parsePaste(const juce::String& line, size_t slashes)
{
    auto& context = show();
    context.groupSelections.clear();
    context.deviceSelections.clear();
    CommandState state(context);
    state.parseLine(line);
    const size_t bound = slashes * context.devicesInUse.size() + (size_t)line.getNumBytesAsUTF8();
    if (state.deviceNumbers.size() > bound)
        FuzzSupport::fail("a device list outgrows its line", juce::String(state.deviceNumbers.size()));
    if (context.deviceSelections.size() > 1 + context.groupSelections.size())
        FuzzSupport::fail("the Device Browser was handed the selection once per device",
                          juce::String(context.deviceSelections.size()));
    if (!context.deviceSelections.empty() && context.deviceSelections.back() != state.deviceNumbers)
        FuzzSupport::fail("the Device Browser holds another list than the line's", line.substring(0, 200));
    return state.deviceNumbers.size();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    takePendingConsoleText();
    const auto text = FuzzSupport::validText(data, size);
    if (!text)
        return 0;
    const auto slashes = (size_t)std::count(data, data + size, (uint8_t)'/');
    const auto entries = parsePaste(*text, slashes);
    // The same text pasted as up to 16 copies: four times more than the larger pastes
    // that froze the console, within a million entries (a few seconds here).
    const auto copies = (int)std::clamp(1000000 / (entries + 1), (size_t)1, (size_t)16);
    juce::StringArray paste;
    for (int i = 0; i < copies; ++i)
        paste.add(*text);
    parsePaste(paste.joinIntoString(" + "), (size_t)copies * slashes);
    return 0;
}
