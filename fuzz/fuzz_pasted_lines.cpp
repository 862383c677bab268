// A paste into the console's command input on a show of 1,000 devices, from its
// first step: the pasted text becomes the line's text (its first line that holds
// anything, the characters the line accepts, refused when longer than the line
// takes), then the line is parsed as the console parses it. The same text is also
// pasted as many copies joined by " + ". A line's devices go to the Device Browser
// once (and once before each group it names), the list the line built.
// libFuzzer's time limit catches a step that grows faster than the paste.
#include "FuzzSupport.h"

#include "base/TermMsg.h"
#include "commandline/CmdText.h"
#include "commandline/CommandState.h"
#include "commandline/FakeCommandContext.h"

#include <algorithm>
#include <cstring>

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

// What the paste puts into the line, checked; none when it is refused.
std::optional<juce::String> pastedLine(const juce::String& text)
{
    const auto line = CmdText::pastedLine(text);
    if (!line)
        return line;
    if (line->length() > CmdText::maxLineLength)
        FuzzSupport::fail("a paste longer than the line was taken", juce::String(line->length()));
    for (const auto c : *line)
        if (c == 0 || c >= 128 ||
            !(juce::CharacterFunctions::isLetterOrDigit(c) || std::strchr(" \"+-./:@", (int)c) != nullptr))
            FuzzSupport::fail("the line took a character it does not accept",
                              juce::String::toHexString((int)c));
    return line;
}

void parsePaste(const juce::String& line)
{
    auto& context = show();
    context.groupSelections.clear();
    context.deviceSelections.clear();
    CommandState state(context);
    state.parseLine(line);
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
    if (const auto line = pastedLine(*text))
        parsePaste(*line);
    // The same text pasted as copies, up to sixteen times the longest line: most are
    // refused in the first step, the rest parse at the line's full length.
    const auto copies =
        (int)std::clamp((size_t)CmdText::maxLineLength * 16 / (size + 1), (size_t)1, (size_t)64);
    juce::StringArray paste;
    for (int i = 0; i < copies; ++i)
        paste.add(*text);
    if (const auto line = pastedLine(paste.joinIntoString(" + ")))
        parsePaste(*line);
    return 0;
}
