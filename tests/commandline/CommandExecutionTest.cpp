#include "commandline/CommandExecution.h"
#include "base/BuildPaths.h"
#include "base/TermMsg.h"
#include "commandline/FakeCommandContext.h"
#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "fixtures/FixtureLibraryTestSupport.h"
#include "fixtures/FixtureProxyFactory.h"
#include "windows/PatchWindow.h"

#include <gtest/gtest.h>

namespace
{
// Execution over a programmer and cuelist editor that record what they are asked,
// on a show of three generic dimmers (devices 1 to 3, channels 1 to 3).
class CommandExecutionTest : public FixtureLibraryTest
{
protected:
    void SetUp() override
    {
        FixtureLibraryTest::SetUp();
        takePendingConsoleText();
        for (int d = 1; d <= 3; ++d)
            PatchWindow::patchDimmer(d, 0, d - 1);
        FixtureProxyFactory::getInstance()->initialiseFactory();
        engine = DmxEngine::instance();
        layer = std::make_unique<DmxEngineLayer>(engine);
        context.layer = layer.get();
        context.devicesInUse = {1, 2, 3};
        macros = folder.getChildFile("Macros");
        macros.getChildFile("Moves").createDirectory();
        macros.getChildFile("Moves/Chase.py").replaceWithText("# chase\n");
    }
    void TearDown() override
    {
        layer.reset();
        FixtureProxyFactory::deleteInstance();
        DmxEngine::deleteInstance();
        FixtureLibraryTest::TearDown();
    }

    bool run(const juce::String& line)
    {
        CommandExecution execution(context, state, *engine, macros);
        return execution.execute(line);
    }
    FixtureProxy* fixture(int patchedFixtureId)
    {
        return FixtureProxyFactory::getInstance()->getProxyRef(patchedFixtureId);
    }
    int layerValue(unsigned channel) { return layer->getChannelVal(channel); }

    FakeCommandContext context;
    CommandState state{context};
    DmxEngine* engine = nullptr;
    std::unique_ptr<DmxEngineLayer> layer;
    juce::File macros;
};
} // namespace

TEST_F(CommandExecutionTest, LevelsGoIntoTheProgrammersLayerAndAreRecordedOnce)
{
    context.browserOpen = true;
    context.browserSelection = {1, 2};
    context.fixtures = {fixture(1), fixture(2)};
    layer->setChannelVal(0, 0, 100); // device 1

    const struct
    {
        const char* line;
        int first, second; // expected layer values of channels 1 and 2
    } cases[] = {
        // A hand calculation: 50 % of 255 truncated; +10 % on 100 is 100 + 25.5.
        {"@ +10", 125, 25}, {"@ 50", 127, 127},   {"@ 128d", 128, 128},
        {"@ -20", 77, 77},  {"@ full", 255, 255}, {"@ nan", 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        context.recorded.clear();
        const int refreshes = context.programmerRefreshes;
        EXPECT_TRUE(run(juce::String("1/2 ") + c.line));
        EXPECT_EQ(layerValue(0), c.first);
        EXPECT_EQ(layerValue(1), c.second);
        EXPECT_EQ(layerValue(2), 0);
        EXPECT_EQ(context.recorded.size(), 2u);
        EXPECT_EQ(context.programmerRefreshes, refreshes + 1);
    }
    EXPECT_TRUE(context.programmerOpen);
}

// A refused level says why and leaves everything as it was: the programmer, closed
// before, is not opened for it.
TEST_F(CommandExecutionTest, LevelsAreRefusedWithoutASelectionOrOutOfRangeBeforeTheProgrammerOpens)
{
    context.fixtures = {fixture(1)};
    const struct
    {
        const char* line;
        bool browserOpen;
        std::vector<unsigned> selection;
        const char* message;
    } cases[] = {
        {"1 @ 50", false, {1}, "Error: no devices selected: the Device Browser is closed"},
        {"1 @ 50", true, {}, "Error: no devices selected"},
        {"1 @ 101", true, {1}, "Error: percentage level must be between 0% and 100%"},
        {"1 @ 256d", true, {1}, "Error: absolute level must be between 0 and 255"},
        {"1 @ +101", true, {1}, "Error: percentage level must be between 0% and 100%"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        context.programmerOpen = false;
        context.browserOpen = c.browserOpen;
        context.browserSelection = c.selection;
        takePendingConsoleText();
        EXPECT_FALSE(run(c.line));
        // The engine's thread may log a line of its own meanwhile.
        juce::StringArray errors;
        for (const auto& line : juce::StringArray::fromLines(takePendingConsoleText()))
            if (line.startsWith("Error:"))
                errors.add(line);
        EXPECT_EQ(errors.joinIntoString("\n"), c.message);
        EXPECT_FALSE(context.programmerOpen);
        EXPECT_EQ(layerValue(0), 0);
        EXPECT_TRUE(context.recorded.empty());
    }

    // An empty programmer is not an error.
    context.browserOpen = true;
    context.browserSelection = {1};
    context.fixtures.clear();
    EXPECT_TRUE(run("1 @ 50"));
    EXPECT_TRUE(context.programmerOpen);
}

TEST_F(CommandExecutionTest, RecordAndAddGoToTheOpenWindowAndFallThroughWhenItIsClosed)
{
    context.cueNumbers.insert(5); // a cue is added only when it exists

    const struct
    {
        const char* line;
        bool programmer, editor;
        bool result;
        const char* asked; // what the windows were asked, empty for nothing
    } cases[] = {
        {"rec c 7", false, false, false, ""},
        {"rec c 7", true, false, true, "cue 7"},
        {"rec c \"Intro\"", true, false, true, "cue \"Intro\""},
        {"rec p 4", true, false, true, "palette 4"},
        {"rec p \"Warm\"", true, false, true, "palette \"Warm\""},
        {"rec cl 2", true, false, false, ""},
        {"rec cl 2", false, true, true, "cuelist 2"},
        {"a c 5", false, true, true, "add cue 5"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        context.saved.clear();
        context.programmerOpen = c.programmer;
        context.cuelistEditorOpen = c.editor;
        EXPECT_EQ(run(c.line), c.result);
        EXPECT_EQ(context.saved.joinIntoString("|"), c.asked);
    }
    EXPECT_EQ(takePendingConsoleText().contains("not available"), false);
}

TEST_F(CommandExecutionTest, AddWithTheEditorClosedOpensItAndAddsNothing)
{
    context.cueNumbers.insert(5);
    EXPECT_FALSE(run("a c 5"));
    EXPECT_EQ(context.cuelistEditorOpens, 1);
    EXPECT_TRUE(context.saved.isEmpty());
}

TEST_F(CommandExecutionTest, EffectsNameTheScriptBelowTheMacrosFolderAndPassTheTypedValues)
{
    context.browserOpen = true;
    context.browserSelection = {1};
    EXPECT_TRUE(run("fx \"Chase\" 50 0.5"));
    ASSERT_EQ(context.effects.size(), 1u);
    EXPECT_EQ(context.effects[0].script, "/Moves/Chase.py");
    EXPECT_EQ(context.effects[0].parameters, (juce::StringArray{"50.000000", "0.500000"}));

    // An unknown script never reaches the programmer; the box says why.
    EXPECT_FALSE(run("fx \"Strobe\""));
    EXPECT_EQ(context.effects.size(), 1u);
    ASSERT_GT(prompts.count(), 0u);
    EXPECT_EQ(prompts.requests().back().text, "Effect 'Strobe' not found");
}

// With no show open nothing acts: the line is refused as the main window's buttons
// refuse, once, and no window is asked for anything.
TEST_F(CommandExecutionTest, EveryCommandIsRefusedWithoutAShow)
{
    context.showOpen = false;
    context.browserOpen = true;
    context.browserSelection = {1};
    context.fixtures = {fixture(1)};
    context.cueNumbers.insert(5);
    for (const char* line :
         {"1 @ 50", "patch 9 @ 1:9", "fx \"Chase\" 50", "rec c 7", "a c 5", "park 1:1", "1/2 hl", "xyz"})
    {
        SCOPED_TRACE(line);
        prompts.clear();
        EXPECT_FALSE(run(line));
        ASSERT_EQ(prompts.count(), 1u);
        EXPECT_EQ(prompts.requests()[0].title, "No show found!");
        EXPECT_EQ(
            prompts.requests()[0].text,
            "Open or create a show first (from the File menu), or drag a show file onto the main window.");
    }
    EXPECT_FALSE(context.programmerOpen);
    EXPECT_EQ(context.cuelistEditorOpens, 0);
    EXPECT_EQ(context.patchWindowOpens, 0);
    EXPECT_TRUE(context.patched.empty());
    EXPECT_TRUE(context.effects.empty());
    EXPECT_TRUE(context.saved.isEmpty());
    EXPECT_FALSE(context.highlight);
    EXPECT_EQ(engine->getOverrideValue(0), -1);
    EXPECT_EQ(layerValue(0), 0);

    // An empty line asks nothing.
    prompts.clear();
    EXPECT_FALSE(run(""));
    EXPECT_EQ(prompts.count(), 0u);
}

// An effect line names no devices: the Device Browser keeps the selection the effect
// was made for (clearing it would take the effect's controls away).
TEST_F(CommandExecutionTest, AnEffectLineKeepsTheDeviceBrowsersSelection)
{
    context.browserOpen = true;
    context.browserSelection = {2, 3};
    ASSERT_TRUE(run("fx \"Chase\" 50"));
    ASSERT_EQ(context.effects.size(), 1u);
    EXPECT_TRUE(context.deviceSelections.empty() ||
                context.deviceSelections.back() == (std::vector<uint32_t>{2, 3}));

    // A level line still leaves the Device Browser with the devices it typed.
    ASSERT_TRUE(run("1 @ 50"));
    ASSERT_FALSE(context.deviceSelections.empty());
    EXPECT_EQ(context.deviceSelections.back(), std::vector<uint32_t>{1});
}

// Every line that runs nothing says so in the console: refused by the grammar, left
// without a name or number by its parse actions, or refused when carried out. Only
// an empty line and a selection that waits for its command stay silent.
TEST_F(CommandExecutionTest, EveryLineThatRunsNothingSaysWhy)
{
    context.cueNumbers.insert(5);
    context.libraryGroupsByNumber[2] = 20;
    const auto notRecognised = [](const juce::String& line)
    { return "Error: command '" + line + "' not recognised"; };
    const auto notCarriedOut = [](const juce::String& line)
    { return "Error: command '" + line + "' not carried out"; };

    struct Case
    {
        juce::String line;
        bool browser, programmer, editor, answer;
        juce::String logged; // empty: nothing at all
        juce::String box;    // the box shown instead, if any
    };
    const juce::String fx = "3/4 fx \"Chase\" 0.4 255 0 0";
    const Case cases[] = {
        // The grammar refuses: a selection with something after it, or no statement.
        {fx, true, true, false, true, notRecognised(fx), {}},
        {"3/4 fx \"Chase\"", true, true, false, true, notRecognised("3/4 fx \"Chase\""), {}},
        {"1/2 xyz", true, true, false, true, notRecognised("1/2 xyz"), {}},
        {"g 2 fx", true, true, false, true, notRecognised("g 2 fx"), {}},
        {"3/4 @@ 7", true, true, false, true, notRecognised("3/4 @@ 7"), {}},
        {"   ", true, true, false, true, notRecognised("   "), {}},
        // A parse action dropped the name or number and said why.
        {"rec g 2", true, true, false, true, "Error: group number 2 already exists.", {}},
        {"a c 9", true, true, true, true, "Error: cue number 9 not recognised.", {}},
        // Refused when carried out, in every state that used to be silent.
        {"rec g 7", false, true, false, true, notCarriedOut("rec g 7"), {}},
        {"1 @ 50", false, true, false, true, "Error: no devices selected: the Device Browser is closed", {}},
        {"rec c 7", true, false, false, true, notCarriedOut("rec c 7"), {}},
        {"rec p \"Warm\"", true, false, false, true, notCarriedOut("rec p \"Warm\""), {}},
        {"rec cl 3", true, true, false, true, notCarriedOut("rec cl 3"), {}},
        {"rec cl 3", true, true, true, false, notCarriedOut("rec cl 3"), {}},
        {"a c 5", true, true, false, true, notCarriedOut("a c 5"), {}},
        {"a c 5", true, true, true, false, notCarriedOut("a c 5"), {}},
        {"fx \"Chase\" 1", true, true, false, false, notCarriedOut("fx \"Chase\" 1"), {}},
        {"fx \"Strobe\"", true, true, false, true, {}, "Effect 'Strobe' not found"},
        // Nothing to say.
        {"", true, true, false, true, {}, {}},
        {"1/2 + 4", true, true, false, true, {}, {}},
        {"g 2", true, true, false, true, {}, {}},
        {"g 2 +", true, true, false, true, {}, {}},
        {"g 2 -", true, true, false, true, {}, {}},
        // A selection still being typed: its next device is still to come.
        {"1 +", true, true, false, true, {}, {}},
        {"1/20 +", true, true, false, true, {}, {}},
        {"1/20 -", true, true, false, true, {}, {}},
        {"3/", true, true, false, true, {}, {}},
        // But not a sign with nothing to add it to, nor two of them.
        {"+", true, true, false, true, notRecognised("+"), {}},
        {"1 + +", true, true, false, true, notRecognised("1 + +"), {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line.toStdString());
        context.browserOpen = c.browser;
        context.browserSelection = {1};
        context.programmerOpen = c.programmer;
        context.cuelistEditorOpen = c.editor;
        context.answer = c.answer;
        prompts.clear();
        takePendingConsoleText();
        EXPECT_FALSE(run(c.line));
        const auto log = takePendingConsoleText();
        if (c.logged.isEmpty())
            EXPECT_FALSE(log.contains("Error")) << log;
        else
            EXPECT_TRUE(log.contains(c.logged + "\n")) << log;
        if (c.box.isEmpty())
            EXPECT_EQ(prompts.count(), 0u);
        else
        {
            ASSERT_EQ(prompts.count(), 1u);
            EXPECT_EQ(prompts.requests()[0].text, c.box);
        }
    }
}

// A line is parsed at every key and again at Return. What its parse finds wrong with
// a name or number is logged once, when the line is carried out, whatever the half-
// typed line named on the way ("a c 1" on the way to "a c 15"); a message that says
// why the line ran nothing is all it says.
TEST_F(CommandExecutionTest, ParseMessagesAreLoggedOnceWhenTheLineIsCarriedOut)
{
    context.browserOpen = true;
    context.browserSelection = {1};
    context.programmerOpen = true;
    context.cuelistEditorOpen = true;
    context.cueNumbers = {15};
    context.cueNames = {"Intro"};
    context.paletteNumbers = {4};
    context.paletteNames = {"Warm"};
    context.cuelistNumbers = {1};
    context.libraryGroupsByNumber = {{1, 10}, {2, 20}};
    struct Case
    {
        juce::String line;
        bool result;
        juce::String logged; // the lines "Error: ..." the line's execution logs, all of them
    };
    const Case cases[] = {
        {"a c 15", true, ""},
        {"a c 5", false, "Error: cue number 5 not recognised.\n"},
        {"a c \"Blue\"", false, "Error: cue name Blue not recognised.\n"},
        {"rec cl 10", true, ""},
        {"rec cl 1", false, "Error: cuelist number 1 already exists.\n"},
        {"rec g 12", true, ""},
        {"rec g 2", false, "Error: group number 2 already exists.\n"},
        {"rec c \"Intro\"", false, "Error: cue name Intro already exists.\n"},
        {"rec p 4", false, "Error: palette number 4 already exists.\n"},
        {"rec p \"Warm\"", false, "Error: palette name Warm already exists.\n"},
        // A group alone that is not there: its message says why, nothing more.
        {"g 9", false, "Error: group number 9 not recognised.\n"},
        {"g \"Back\"", false, "Error: group name Back not recognised.\n"},
        // The grammar refuses what follows: that is said too.
        {"g 9 fx", false, "Error: group number 9 not recognised.\nError: command 'g 9 fx' not recognised\n"},
        // The group's statement does not go on with whatever is selected: one line.
        {"group 9 on", false, "Error: group number 9 not recognised.\n"},
        {"g \"Back\" @ 50", false, "Error: group name Back not recognised.\n"},
        {"g 9 hl", false, "Error: group number 9 not recognised.\n"},
        {"g 9 +", false, "Error: group number 9 not recognised.\n"},
    };
    // The engine's thread may log a line of its own meanwhile.
    const auto errors = []
    {
        juce::StringArray lines;
        for (const auto& line : juce::StringArray::fromLines(takePendingConsoleText()))
            if (line.startsWith("Error:"))
                lines.add(line + "\n");
        return lines.joinIntoString("");
    };
    for (const auto& c : cases)
        // A refused line typed again says so again, once: nothing is left over.
        for (int time = 1; time <= (c.result ? 1 : 2); ++time)
        {
            SCOPED_TRACE(c.line.toStdString() + " #" + std::to_string(time));
            takePendingConsoleText();
            for (int length = 1; length <= c.line.length(); ++length)
                state.parseLine(c.line.substring(0, length));
            EXPECT_EQ(errors(), "");
            EXPECT_EQ(run(c.line), c.result);
            EXPECT_EQ(errors(), c.logged);
        }
}

// A highlight lights the selection its line made and keeps it: a group's devices
// stay selected in the Device Browser after the line, as a device list's do.
TEST_F(CommandExecutionTest, AHighlightLineKeepsTheSelectionItMade)
{
    context.browserOpen = true;
    context.libraryGroupsByNumber = {{2, 20}};
    for (const char* line : {"g 2 hl", "group 2 highlight"})
    {
        SCOPED_TRACE(line);
        context.highlight = false;
        const auto numberSelections = context.deviceSelections.size();
        EXPECT_TRUE(run(line));
        EXPECT_TRUE(context.highlight);
        EXPECT_EQ(context.groupSelections.back(), 20);
        EXPECT_EQ(context.deviceSelections.size(), numberSelections); // not cleared after it
    }
    EXPECT_TRUE(run("1/3 hl"));
    EXPECT_EQ(context.deviceSelections.back(), (std::vector<uint32_t>{1, 2, 3}));
}

// The console help's effect examples name scripts that ship with the program.
TEST(ConsoleHelp, EffectExamplesNameShippedScripts)
{
    const juce::File data(BuildPaths::dataFolder);
    const auto page = data.getChildFile("Help/CliHelp.html").loadFileAsString();
    int examples = 0;
    for (int at = page.indexOf("<code>fx \""); at >= 0; at = page.indexOf(at + 1, "<code>fx \""))
    {
        const auto name = page.substring(at + 10).upToFirstOccurrenceOf("\"", false, false);
        SCOPED_TRACE(name.toStdString());
        juce::String error;
        EXPECT_TRUE(
            CommandExecution::findEffectScript(data.getChildFile("Macros"), name, error).existsAsFile());
        ++examples;
    }
    EXPECT_GT(examples, 0);
}

// Every line the console's help page shows for the command line is one the command
// line recognises, typed as written there.
TEST_F(CommandExecutionTest, EveryLineTheConsoleHelpShowsIsRecognised)
{
    context.browserOpen = true;
    context.browserSelection = {1};
    context.programmerOpen = true;
    context.cuelistEditorOpen = true;
    context.libraryGroupsByNumber = {{1, 1}, {2, 2}};
    const auto page = juce::File(BuildPaths::dataFolder).getChildFile("Help/CliHelp.html").loadFileAsString();
    auto rest = page.fromFirstOccurrenceOf("<h2>Command line</h2>", false, false)
                    .upToFirstOccurrenceOf("<h2>", false, false);
    int lines = 0;
    while (rest.contains("<code>"))
    {
        rest = rest.fromFirstOccurrenceOf("<code>", false, false);
        const auto line = rest.upToFirstOccurrenceOf("</code>", false, false).replace("&quot;", "\"");
        SCOPED_TRACE(line.toStdString());
        takePendingConsoleText();
        prompts.clear();
        run(line);
        const auto log = takePendingConsoleText();
        EXPECT_FALSE(log.contains("Error: command '")) << log;
        ++lines;
    }
    EXPECT_GT(lines, 20);
}
