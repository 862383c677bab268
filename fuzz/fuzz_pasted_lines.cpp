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

void parsePaste(const juce::String& line, size_t slashes)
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
    parsePaste(*text, slashes);
    // The same text pasted as 16 copies: four times more than the larger pastes that
    // froze the console.
    juce::StringArray copies;
    for (int i = 0; i < 16; ++i)
        copies.add(*text);
    parsePaste(copies.joinIntoString(" + "), 16 * slashes);
    return 0;
}
