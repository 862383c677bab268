#include "commandline/CliPanel.h"
#include "support/ProcessOutput.h"
#include "support/ProgramScenario.h"
#include "support/RequiredTool.h"
#include "support/TestSupport.h"
#include "support/XKeys.h"

#include <gtest/gtest.h>

namespace
{
const juce::String refusal =
    "Error: the command line takes at most 4096 characters; the text was not inserted";

bool xclipInstalled()
{
    return ProcessOutput::of({"sh", "-c", "command -v xclip"}).text.isNotEmpty();
}

// xclip offering `file` on the clipboard, in the foreground, for as long as this lives.
class ClipboardOwner
{
public:
    explicit ClipboardOwner(const juce::File& file)
    {
        started = owner.start(
            juce::StringArray{"xclip", "-quiet", "-selection", "clipboard", "-i", file.getFullPathName()}, 0);
    }
    ~ClipboardOwner() { owner.kill(); }
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // The clipboard's text as another program reads it now: how many bytes.
    static int bytesServed()
    {
        const auto run = ProcessOutput::of({"sh", "-c", "timeout 10 xclip -o -selection clipboard | wc -c"});
        return run.ended ? run.text.trim().getIntValue() : -1;
    }

    bool started = false;

private:
    juce::ChildProcess owner;
};

int occurrences(const juce::String& text, const juce::String& part)
{
    int count = 0;
    for (int at = text.indexOf(part); at >= 0; at = text.indexOf(at + 1, part))
        ++count;
    return count;
}
} // namespace

// Another program offers a text of 1 MiB on the clipboard: more than X hands over in
// one piece, so it comes in parts, which the framework's clipboard reading takes as
// nothing. Ctrl+V in the command line refuses it with the line's console line, each
// time it is pressed, and leaves the line as it was; the owner still hands the whole
// text to the next program that asks. A short text offered the same way is pasted.
TEST(LargePaste, ATextOfferedInPartsIsRefusedWithALineAndTheLineKeptAsItWas)
{
    OMBRA_REQUIRE_TOOL(xclipInstalled(), "xclip is not installed");
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    ProgramScenario program;
    program.start(program.makeShow("Show.omb"));
    ASSERT_NE(cliPanelPtr, nullptr);
    auto& line = cliPanelPtr->cmdText;
    // The hand: a click into the line, until it has the keys (a loaded server maps a
    // window late).
    const auto hasKeys = [&]
    { return line.hasKeyboardFocus(false) && line.getPeer() != nullptr && line.getPeer()->isFocused(); };
    for (int attempt = 0; attempt < 10 && !hasKeys(); ++attempt)
    {
        keys.click(line);
        program.runUntil(hasKeys, 2000);
    }
    ASSERT_TRUE(hasKeys());
    keys.type("1 @ 5");
    ASSERT_TRUE(program.runUntil([&] { return line.getText() == "1 @ 5"; }, 10000));

    const juce::TemporaryFile text;
    ASSERT_TRUE(text.getFile().replaceWithText(juce::String::repeatedString("1 + ", 1 << 18)));
    ASSERT_EQ(text.getFile().getSize(), 1 << 20);
    ClipboardOwner owner(text.getFile());
    ASSERT_TRUE(owner.started);
    ASSERT_TRUE(program.runUntil([] { return ClipboardOwner::bytesServed() == 1 << 20; }, 10000));

    for (int paste = 1; paste <= 2; ++paste)
    {
        SCOPED_TRACE(paste);
        keys.press("v", true);
        EXPECT_TRUE(
            program.runUntil([&] { return occurrences(program.consoleText(), refusal) == paste; }, 10000))
            << program.consoleText();
        EXPECT_EQ(line.getText(), "1 @ 5");
    }
    EXPECT_EQ(ClipboardOwner::bytesServed(), 1 << 20);

    // A short text from the same kind of owner is pasted as ever.
    const juce::TemporaryFile shortText;
    ASSERT_TRUE(shortText.getFile().replaceWithText(" + 2"));
    ClipboardOwner shortOwner(shortText.getFile());
    ASSERT_TRUE(shortOwner.started);
    ASSERT_TRUE(program.runUntil([] { return ClipboardOwner::bytesServed() == 4; }, 10000));
    keys.press("v", true);
    EXPECT_TRUE(program.runUntil([&] { return line.getText() == "1 @ 5 + 2"; }, 10000)) << line.getText();
    EXPECT_EQ(occurrences(program.consoleText(), refusal), 2);
}
