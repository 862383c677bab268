#include "app/ProgramCommandContext.h"
#include "app/WindowPointers.h"
#include "base/BuildPaths.h"
#include "base/TermMsg.h"
#include "commandline/CliPanel.h"
#include "commandline/CommandExecution.h"
#include "cuelists/CuelistEditorLinks.h"
#include "cuelists/CuelistWindow.h"
#include "database/CuelistModel.h"
#include "database/GroupModel.h"
#include "database/LookModel.h"
#include "engine/DmxEngine.h"
#include "fixtures/FixtureLibraryTestSupport.h"
#include "fixtures/FixtureProxyFactory.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "scripting/PythonEngine.h"
#include "support/LockingProcess.h"
#include "support/RequiredTool.h"
#include "support/ShellTestSupport.h"
#include "support/TestSupport.h"
#include "windows/DevicesWindow.h"
#include "windows/DevicesWindowTabs.h"
#include "windows/PatchWindow.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
using Numbers = std::vector<unsigned>;

struct NoLayout : CliPanel::Listener
{
    void resetWindowLayoutRequested() override {}
};

struct NoLibraryForTheEditor : CuelistEditorLinks
{
    void openLook(int) override {}
    void selectLookInLibrary(int) override {}
    std::optional<std::vector<int>> selectedLibraryItems() override { return std::nullopt; }
};

// The cuelist editor open on a new cuelist, as the main window holds it.
struct OpenCuelistEditor
{
    explicit OpenCuelistEditor(DmxEngine* engine) : window(-1, engine, &links) { cuelistWindow = &window; }
    ~OpenCuelistEditor() { cuelistWindow = nullptr; }
    NoLibraryForTheEditor links;
    CuelistWindow window;
};

// The lines that begin with "Error:", in order, one a line.
juce::String errorLines(const juce::String& log)
{
    juce::StringArray errors;
    for (const auto& line : juce::StringArray::fromLines(log))
        if (line.startsWith("Error:"))
            errors.add(line);
    return errors.joinIntoString("\n");
}

// A show of eight generic dimmers, devices 1 to 8 on universe 1 channels 1 to 8, the
// Device Browser and the programmer open and the console panel over the program's
// command context.
// Keys go through the input line's own key path.
class CommandLineShowTest : public FixtureLibraryTest
{
protected:
    void SetUp() override
    {
        FixtureLibraryTest::SetUp();
        ConsoleLog::resetForTesting();
        setConsoleAttached(true);
        for (int d = 1; d <= 8; ++d)
            PatchWindow::patchDimmer(d, 0, d - 1);
        FixtureProxyFactory::getInstance()->initialiseFactory();
        engine = DmxEngine::instance();
        DevicesWindow::highlightMode = false;
        devices = new DevicesWindow();
        devices->setSize(800, 600);
        // Levels go through the programmer, which the operator has open.
        programmer = new ProgrammerWindow(-1);
        panel = std::make_unique<CliPanel>(noLayout, &context);
    }
    void TearDown() override
    {
        panel.reset();
        delete ProgrammerWindow::current();
        delete DevicesWindow::current();
        DevicesWindow::deleteHighlightLayer();
        DevicesWindow::highlightMode = false;
        // `fx` starts the script engine; its threads must not outlive the test.
        PythonEngine::deleteInstance();
        FixtureProxyFactory::deleteInstance();
        DmxEngine::deleteInstance();
        ConsoleLog::resetForTesting();
        FixtureLibraryTest::TearDown();
    }

    void key(int code, juce::juce_wchar character = 0)
    {
        panel->cmdText.keyPressed(juce::KeyPress(code, {}, character));
    }
    void type(const juce::String& text)
    {
        for (const auto c : text)
            key(c, c);
    }
    // Types the line and presses Return; true when the line was echoed. The engine's
    // threads may log lines of their own meanwhile: only a line of the typed text counts.
    bool enter(const juce::String& text)
    {
        type(text);
        const auto before = logText();
        key(juce::KeyPress::returnKey);
        const auto after = logText();
        if (!after.startsWith(before))
            return after.endsWith(text + "\n"); // the log was trimmed
        return ("\n" + after.substring(before.length())).contains("\n" + text + "\n");
    }
    juce::String logText()
    {
        panel->refreshLogView();
        return panel->logView.getText();
    }
    int output(int channel)
    {
        engine->calculateFrame();
        return engine->getOutFrame()[(size_t)channel];
    }
    Numbers selection() { return devices->getSelectedDeviceNumbers(); }

    TempShellHome home;
    NoLayout noLayout;
    ProgramCommandContext context;
    DmxEngine* engine = nullptr;
    DevicesWindow* devices = nullptr;
    ProgrammerWindow* programmer = nullptr;
    std::unique_ptr<CliPanel> panel;
};
} // namespace

TEST_F(CommandLineShowTest, TypingSelectsLiveAndReturnLeavesTheLinesDevicesSelected)
{
    type("1/5 + 7 - 3");
    EXPECT_EQ(selection(), (Numbers{1, 2, 4, 5, 7}));
    EXPECT_EQ(panel->cmdText.getText(), "1/5 + 7 - 3");
    key(juce::KeyPress::returnKey);
    EXPECT_EQ(selection(), (Numbers{1, 2, 4, 5, 7}));
    EXPECT_EQ(panel->cmdText.getText(), "");

    // Deleting a line begun with a digit clears the selection again.
    type("6");
    EXPECT_EQ(selection(), (Numbers{6}));
    key(juce::KeyPress::backspaceKey);
    EXPECT_EQ(panel->cmdText.getText(), "");
    EXPECT_EQ(selection(), Numbers{});

    // Return on an empty line clears the selection and is not echoed.
    type("2");
    key(juce::KeyPress::returnKey);
    EXPECT_EQ(selection(), (Numbers{2}));
    EXPECT_FALSE(enter(""));
    EXPECT_EQ(selection(), Numbers{});
}

TEST_F(CommandLineShowTest, LevelsReachTheEngineOutput)
{
    struct Case
    {
        const char* line;
        int channel; // 0-based
        int expected;
        bool echoed;
    };
    // Worked by hand: 50 % of 255 truncates to 127; +10 on 100 is
    // (100/255 + 0.1) * 255 = 125.5 -> 125; -20 on 30 goes below 0 -> 0.
    const Case cases[] = {
        {"1/4 @ 50", 0, 127, true},  {"1/4 @ 50", 3, 127, true}, {"2 @ 128d", 1, 128, true},
        {"3 @ FULL", 2, 255, true},  {"4 ON", 3, 255, true},     {"3 OFF", 2, 0, true},
        {"5 @ 100d", 4, 100, true},  {"5 @ +10", 4, 125, true},  {"6 @ 30d", 5, 30, true},
        {"6 @ -20", 5, 0, true},     {"7 @ 40", 6, 102, true},   {"7 @ 101", 6, 102, false},
        {"7 @ 256d", 6, 102, false}, {"7 @ nan", 6, 0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(enter(c.line), c.echoed);
        EXPECT_EQ(output(c.channel), c.expected);
    }
    EXPECT_TRUE(logText().contains("Error: percentage level must be between 0% and 100%"));
    EXPECT_TRUE(logText().contains("Error: absolute level must be between 0 and 255"));
    EXPECT_EQ(output(7), 0); // device 8 never named

    // A level with nothing selected in the open Device Browser is refused.
    enter("");
    EXPECT_FALSE(enter("20 @ 50")); // no device carries 20
    EXPECT_TRUE(logText().contains("Error: no devices selected"));
}

// With the Device Browser closed the programmer still holds the devices selected
// last; a level typed then would go to them instead of the devices it names. It is
// refused, and says why.
TEST_F(CommandLineShowTest, ALevelTypedWithTheDeviceBrowserClosedChangesNothingAndSaysWhy)
{
    ASSERT_TRUE(enter("2 @ 30"));
    ASSERT_EQ(output(1), 76); // 30 % of 255, truncated
    delete DevicesWindow::current();
    devices = nullptr;

    const auto before = logText();
    for (const char* line : {"1 @ 50", "3/4 @ FULL", "2 @ 0"})
    {
        SCOPED_TRACE(line);
        enter(line);
        for (int channel = 0; channel < 8; ++channel)
            EXPECT_EQ(output(channel), channel == 1 ? 76 : 0) << channel;
    }
    EXPECT_EQ(logText().substring(before.length()).trimEnd().fromLastOccurrenceOf("\n", false, false),
              "Error: no devices selected: the Device Browser is closed");
}

TEST_F(CommandLineShowTest, LevelsAreRecordedInTheProgrammersLookAsOneValuePerChannel)
{
    const int look = programmer->getPanel().getTempLookId();
    const juce::String values = "SELECT count(*) FROM AttributeValues a JOIN Tweaks t ON a.TweakID=t.TweakID "
                                "WHERE t.LookID=?";
    // Generic dimmers have their level on their one channel (offset 0): four devices
    // share one value in the selection's tweak, and a second level replaces it.
    for (const auto& [line, level] : {std::pair<const char*, int>{"1/4 @ 50", 127}, {"1/4 @ 60", 153}})
    {
        SCOPED_TRACE(line);
        ASSERT_TRUE(enter(line));
        EXPECT_EQ(count("SELECT count(*) FROM Tweaks WHERE LookID=?", {look}), 1);
        EXPECT_EQ(count(values, {look}), 1);
        EXPECT_EQ(count(values + " AND a.Channel=0 AND a.Value=?", {look, level}), 1);
    }
}

TEST_F(CommandLineShowTest, RecordGroupStoresTheSelectionOnce)
{
    devices->selectDevicesByNumber({3, 1, 2}, false);
    ASSERT_TRUE(enter("rec g 5"));
    GroupModel group;
    ASSERT_TRUE(group.findGroupByNumber(5));
    EXPECT_EQ(group.getName(), "Group 5");
    EXPECT_EQ(group.getIsLibraryGroup(), 1);
    EXPECT_EQ(group.getDeviceNumbers(), (Numbers{3, 1, 2}));

    // The number is taken now: nothing more is stored.
    devices->selectDevicesByNumber({4}, false);
    EXPECT_FALSE(enter("rec g 5"));
    EXPECT_EQ(count("SELECT count(*) FROM Groups WHERE Number=5"), 1);

    // Group 5 selects its devices for a level. The line names no devices of its own,
    // but the programmer's recorder goes on showing the group's tweak, whose devices
    // it selects again.
    EXPECT_TRUE(enter("g 5 @ 100"));
    EXPECT_EQ(output(0), 255);
    EXPECT_EQ(output(2), 255);
    EXPECT_EQ(output(3), 0);
    EXPECT_EQ(selection(), (Numbers{3, 1, 2}));
}

// Typed key by key, a line passes through numbers that name nothing yet ("a c 1" on
// the way to "a c 15") or something else ("rec cl 1" on the way to "rec cl 10"). The
// console hears nothing while the line is typed; at Return it hears once what is
// wrong with the line as entered, and nothing when the line is right.
TEST_F(CommandLineShowTest, ALineTypedKeyByKeyLogsItsMessageOnceAtReturn)
{
    OpenCuelistEditor editor(engine);
    ASSERT_TRUE(LookModel().createLook("Cue 15", "", false, 15));
    ASSERT_TRUE(LookModel().createLook("Intro", "", false, -1));
    ASSERT_TRUE(LookModel().createLook("Palette 1", "", true, 1));
    ASSERT_TRUE(CuelistModel().createCuelist("Cuelist 1", "", 1));
    ASSERT_TRUE(GroupModel().createGroup(true, "Group 1", {}, {1, 2}, 1));
    ASSERT_TRUE(GroupModel().createGroup(true, "Front", {}, {3}, 3));

    struct Case
    {
        const char* line;
        bool echoed;
        juce::StringArray errors; // logged at Return, and shown in the prompt before it
    };
    const Case cases[] = {
        {"a c 15", true, {}},
        {"a c 5", false, {"Error: cue number 5 not recognised."}},
        {"a c \"Blue\"", false, {"Error: cue name Blue not recognised."}},
        {"rec cl 10", true, {}},
        {"rec cl 1", false, {"Error: cuelist number 1 already exists."}},
        {"rec g 12", true, {}},
        {"rec g 1", false, {"Error: group number 1 already exists."}},
        {"rec g \"Front\"", false, {"Error: group name Front already exists."}},
        {"g 9", false, {"Error: group number 9 not recognised."}},
        {"g \"Back\"", false, {"Error: group name Back not recognised."}},
        {"rec c \"Intro\"", false, {"Error: cue name Intro already exists."}},
        {"rec p 1", false, {"Error: palette number 1 already exists."}},
        {"rec p 12", true, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        const auto before = logText();
        type(c.line);
        const auto typed = logText();
        EXPECT_EQ(errorLines(typed.substring(before.length())), "");
        if (!c.errors.isEmpty())
            EXPECT_EQ(panel->promptLabel.getText(), c.errors.joinIntoString(" "));
        key(juce::KeyPress::returnKey);
        const auto entered = logText().substring(typed.length());
        EXPECT_EQ(errorLines(entered), c.errors.joinIntoString("\n")) << entered;
        EXPECT_EQ(("\n" + entered).contains("\n" + juce::String(c.line) + "\n"), c.echoed) << entered;
    }
    // What the lines that were right did.
    EXPECT_EQ(count("SELECT count(*) FROM Cuelists WHERE Number=10"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Groups WHERE Number=12"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Looks WHERE Number=12 AND IsPalette=1"), 1);
}

// "group 2 hl" lights the group's devices, and they stay lit and selected after the
// line, frame after frame, as "1/5 hl" keeps its devices lit: until the next selection.
TEST_F(CommandLineShowTest, AHighlightStaysLitAfterItsLineUntilTheNextSelection)
{
    enter("6/8");
    ASSERT_TRUE(enter("record group 2"));
    struct Case
    {
        const char* line;
        Numbers lit;
    };
    const Case cases[] = {
        {"group 2 hl", {6, 7, 8}},
        {"g 2 highlight", {6, 7, 8}},
        {"1/5 hl", {1, 2, 3, 4, 5}},
        {"group 2 highlight", {6, 7, 8}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(enter(c.line));
        EXPECT_EQ(selection(), c.lit);
        for (int frame = 0; frame < 3; ++frame)
            for (unsigned device = 1; device <= 8; ++device)
            {
                const bool lit = std::find(c.lit.begin(), c.lit.end(), device) != c.lit.end();
                EXPECT_EQ(output((int)device - 1), lit ? 255 : 0)
                    << "device " << device << " frame " << frame;
            }
    }
    // The next selection puts the highlight out.
    type("3");
    EXPECT_EQ(selection(), (Numbers{3}));
    for (int channel = 0; channel < 8; ++channel)
        EXPECT_EQ(output(channel), 0) << channel;
}

// A device named twice in a line is listed twice, and the List tab selects its row
// twice; the level still goes to it once and the highlight lights it as once.
// By hand: +10 on 100 is (100/255 + 0.1) * 255 = 125.5 -> 125 (twice would be 150);
// -20 on 200 is (200/255 - 0.2) * 255 = 149 (twice: 98).
TEST_F(CommandLineShowTest, ADeviceNamedTwiceTakesItsLevelOnce)
{
    devices->getTabs().setCurrentTabIndex(2);
    ASSERT_EQ(devices->getTabs().getCurrentTabName(), "List");
    struct Case
    {
        const char* line;
        Numbers selected;
        int channel; // 0-based
        int expected;
    };
    const Case cases[] = {
        {"5 @ 100d", {5}, 4, 100},
        {"5 + 5 @ +10", {5, 5}, 4, 125},
        {"3 @ 200d", {3}, 2, 200},
        {"3/4 + 3 @ -20", {3, 4, 3}, 2, 149},
        {"2 + 2 + 2 @ 50", {2, 2, 2}, 1, 127},
        {"7 + 7 hl", {7, 7}, 6, 255},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(enter(c.line));
        EXPECT_EQ(selection(), c.selected);
        EXPECT_EQ(output(c.channel), c.expected);
    }
}

TEST_F(CommandLineShowTest, PatchRangeRunsOnAcrossUniversesAndIsAllOrNothing)
{
    EXPECT_TRUE(enter("patch 10/12 @ 1:511"));
    for (const auto& [device, universe, channel] :
         std::vector<std::tuple<int, int, int>>{{10, 0, 510}, {11, 0, 511}, {12, 1, 0}})
    {
        EXPECT_EQ(count("SELECT count(*) FROM PatchedFixtures WHERE DeviceNumber=? AND DmxUniverse=? AND "
                        "DmxChannel=? AND FixtureModeID=-1 AND CustomName=?",
                        {device, universe, channel, "Dim" + juce::String(device)}),
                  1);
    }

    // Device 3 is patched already: its row is refused, the line is rolled back whole
    // and says it failed.
    const int before = count("SELECT count(*) FROM PatchedFixtures");
    EXPECT_FALSE(enter("patch 2/4 @ 3:1"));
    EXPECT_EQ(count("SELECT count(*) FROM PatchedFixtures"), before);
    EXPECT_GE(prompts.count(), 1u);

    EXPECT_FALSE(enter("patch 40 @ 1:600"));
    EXPECT_TRUE(logText().contains("Error: channel number must be between 1 and 512"));
    EXPECT_FALSE(enter("patch 40 @ 9:1"));
    EXPECT_TRUE(logText().contains("Error: universe number must be between 1 and 8"));
}

TEST_F(CommandLineShowTest, ParkKeepsTheOutputUntilUnparked)
{
    ASSERT_TRUE(enter("1 @ 50"));
    EXPECT_EQ(output(0), 127);
    ASSERT_TRUE(enter("park 1:1"));
    ASSERT_TRUE(enter("1 @ 0"));
    EXPECT_EQ(output(0), 127);
    engine->setGrandMaster(0);
    EXPECT_EQ(output(0), 127);
    engine->setGrandMaster(255);
    ASSERT_TRUE(enter("unpark 1:1"));
    EXPECT_EQ(output(0), 0);

    ASSERT_TRUE(enter("park 1:510/2:2"));
    for (int c : {509, 510, 511, 512, 513})
        EXPECT_NE(engine->getOverrideValue((unsigned)c), -1) << c;
    EXPECT_EQ(engine->getOverrideValue(514), -1);
    ASSERT_TRUE(enter("park clear"));
    EXPECT_EQ(engine->getOverrideValue(509), -1);
    EXPECT_FALSE(enter("park 0:1"));
    EXPECT_FALSE(enter("park 1:0"));
}

TEST_F(CommandLineShowTest, KeyReleasesDoNotTypeASecondTime)
{
    for (const bool pressed : {true, false})
    {
        TalvoEventKbd event({'1', 0, '1'}, pressed);
        panel->cmdText.handleEvent(&event);
    }
    EXPECT_EQ(panel->cmdText.getText(), "1");
    EXPECT_EQ(selection(), (Numbers{1}));
}

TEST_F(CommandLineShowTest, RemoteTypingAppendsAndSelectsButNeverExecutes)
{
    CommandLineSurface& remote = *panel;
    remote.typeText("1/3");
    remote.typeText(" @ 50");
    EXPECT_EQ(panel->cmdText.getText(), "1/3 @ 50");
    EXPECT_EQ(panel->cmdText.getCaretPosition(), 8);
    EXPECT_EQ(selection(), (Numbers{1, 2, 3}));
    EXPECT_EQ(output(0), 0);
    EXPECT_FALSE(logText().contains("1/3 @ 50"));

    // The operator (or a remote <ENTER>) carries it out.
    key(juce::KeyPress::returnKey);
    EXPECT_EQ(output(0), 127);
}

// Text reaches the line whole by every way it can: Ctrl+V, the line's own menu and the
// platform's text input. Of several lines the first that holds anything is taken,
// tabs count as spaces, and characters the line does not accept are dropped.
TEST_F(CommandLineShowTest, PastedTextArrivesWhole)
{
    using Insert = std::function<void(CmdText&, const juce::String&)>;
    const std::pair<const char*, Insert> ways[] = {
        {"Ctrl+V",
         [](CmdText& line, const juce::String& text)
         {
             juce::SystemClipboard::copyTextToClipboard(text);
             line.keyPressed(juce::KeyPress('v', juce::ModifierKeys::commandModifier, 0));
         }},
        {"menu Paste",
         [](CmdText& line, const juce::String& text)
         {
             juce::SystemClipboard::copyTextToClipboard(text);
             line.performPopupMenuAction(juce::StandardApplicationCommandIDs::paste);
         }},
        {"text input", [](CmdText& line, const juce::String& text) { line.insertTextAtCaret(text); }},
    };
    struct Case
    {
        const char* typedFirst;
        juce::String pasted;
        const char* line;
    };
    const Case cases[] = {
        {"", "1/4 @ 50", "1/4 @ 50"},
        {"", "fx \"Dimmer and Colour\" 0 0.7", "fx \"Dimmer and Colour\" 0 0.7"},
        {"", "1 @ 50\n2 @ 60\n", "1 @ 50"},
        {"", "\r\n  \r\n3\t@\t20\r\n4 @ 1", "3 @ 20"},
        {"2 @ ", "75", "2 @ 75"},
        {"", "12%" + juce::String::charToString(0x00e9) + "/3", "12/3"},
        {"1", "\n\n", "1"},
    };
    for (const auto& [way, insert] : ways)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(way) + ": " + c.pasted);
            panel->cmdText.clear();
            type(c.typedFirst);
            insert(panel->cmdText, c.pasted);
            EXPECT_EQ(panel->cmdText.getText(), c.line);
            EXPECT_EQ(panel->cmdText.getCaretPosition(), panel->cmdText.getTotalNumChars());
        }

    // The pasted line is parsed as typed: its devices are selected, and Return runs it.
    panel->cmdText.clear();
    panel->cmdText.insertTextAtCaret("1/4 @ 50");
    EXPECT_EQ(selection(), (Numbers{1, 2, 3, 4}));
    key(juce::KeyPress::returnKey);
    EXPECT_EQ(output(3), 127);
}

// The line takes CmdText::maxLineLength characters. A paste, a typed key or remote
// typing that would make it longer is refused whole with a console line, and the line
// stays as it was; characters the line drops do not count.
// Another program holds the show while a line is typed: the parse after each key
// reads the show, but no key waits on the lock and no box comes up in the middle of
// the line (its Return would answer the box and the line be lost). The line's Return
// runs it and says once that the show is in use.
TEST_F(CommandLineShowTest, TypingUnderAnotherProgramsLockBringsNoBoxUntilReturn)
{
    OMBRA_REQUIRE_TOOL(juce::File("/usr/bin/sqlite3").existsAsFile(), "the sqlite3 program is not installed");
    ASSERT_TRUE(enter("1 @ 50"));
    juce::Thread::sleep(BusyBudget::quietMs + 100);
    LockingProcess other(TalvoDatabase::getInstance()->db.file(), LockingProcess::Kind::exclusive);
    ASSERT_TRUE(other.locked);
    prompts.clear();
    const auto start = std::chrono::steady_clock::now();
    type("rec cue 9");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(prompts.count(), 0u);
    key(juce::KeyPress::returnKey);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "Show in use");
}

// A line run right after another line's "Show in use" box (typed while that one waited,
// or at once after the box) is an action of its own: it meets the lock and is told in
// a box of its own, not failed without a word as part of the line before.
TEST_F(CommandLineShowTest, EachLineUnderAnotherProgramsLockIsToldOnItsOwn)
{
    OMBRA_REQUIRE_TOOL(juce::File("/usr/bin/sqlite3").existsAsFile(), "the sqlite3 program is not installed");
    ASSERT_TRUE(enter("1 @ 50"));
    juce::Thread::sleep(BusyBudget::quietMs + 100);
    LockingProcess other(TalvoDatabase::getInstance()->db.file(), LockingProcess::Kind::immediate);
    ASSERT_TRUE(other.locked);
    prompts.clear();
    type("rec cue 9");
    key(juce::KeyPress::returnKey);
    ASSERT_EQ(prompts.count(), 1u);
    type("rec cue 10");
    key(juce::KeyPress::returnKey);
    ASSERT_EQ(prompts.count(), 2u);
    EXPECT_EQ(prompts.requests()[1].title, "Show in use");
}

TEST_F(CommandLineShowTest, TextBeyondTheLongestLineIsRefusedWithALine)
{
    const int most = CmdText::maxLineLength;
    const auto ones = [](int length) { return juce::String::repeatedString("1", length); };
    const juce::String refusal = "Error: the command line takes at most " + juce::String(most) +
                                 " characters; the text was not inserted";
    struct Case
    {
        const char* name;
        juce::String before;
        bool selectAll;
        std::function<void(CliPanel&)> insert;
        bool lands;
        juce::String after;
    };
    const auto paste = [](juce::String text)
    { return [text](CliPanel& p) { p.cmdText.insertTextAtCaret(text); }; };
    const auto typeKey = [](juce::juce_wchar c)
    { return [c](CliPanel& p) { p.cmdText.keyPressed(juce::KeyPress(c, {}, c)); }; };
    const Case cases[] = {
        {"paste of the longest line", "", false, paste(ones(most)), true, ones(most)},
        {"paste one longer", "", false, paste(ones(most + 1)), false, ""},
        {"paste a megabyte", "", false, paste(ones(1 << 20)), false, ""},
        {"paste to the end", "1 + ", false, paste(ones(most - 4)), true, "1 + " + ones(most - 4)},
        {"paste one past the end", "1 + ", false, paste(ones(most - 3)), false, "1 + "},
        {"paste over the whole line", "1 + ", true, paste(ones(most)), true, ones(most)},
        {"dropped characters do not count", "", false,
         paste(juce::String::repeatedString("%", 1 << 20) + "1/4"), true, "1/4"},
        {"a key on the full line", ones(most), false, typeKey('1'), false, ones(most)},
        {"a key over the selected full line", ones(most), true, typeKey('2'), true, "2"},
        {"remote typing past the end", ones(most - 1), false, [](CliPanel& p) { p.typeText("12"); }, false,
         ones(most - 1)},
        {"remote typing to the end", ones(most - 2), false, [](CliPanel& p) { p.typeText("12"); }, true,
         ones(most - 2) + "12"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        panel->cmdText.clear();
        if (c.before.isNotEmpty())
            panel->cmdText.insertTextAtCaret(c.before);
        ASSERT_EQ(panel->cmdText.getText(), c.before);
        if (c.selectAll)
            panel->cmdText.keyPressed(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0));
        const auto logBefore = logText();
        c.insert(*panel);
        EXPECT_EQ(panel->cmdText.getText(), c.after);
        const auto logged = logText().substring(logBefore.length());
        EXPECT_EQ(logged.contains(refusal), !c.lands) << logged.substring(0, 200);
    }
}

TEST_F(CommandLineShowTest, HistoryWalksBackAndForthAndStopsAtItsEnds)
{
    enter("1");
    enter("xyz"); // not recognised: not echoed, still kept
    enter("2");
    EXPECT_TRUE(logText().contains("Error: command 'xyz' not recognised"));
    key(juce::KeyPress::downKey);
    EXPECT_EQ(panel->cmdText.getText(), "2");
    key(juce::KeyPress::downKey);
    EXPECT_EQ(panel->cmdText.getText(), "2");
    for (const char* expected : {"xyz", "1", "1"})
    {
        key(juce::KeyPress::upKey);
        EXPECT_EQ(panel->cmdText.getText(), expected);
    }
    EXPECT_EQ(panel->cmdText.getHistory(), juce::StringArray({"1", "xyz", "2"}));
}

TEST(EffectScriptName, IsAPlainFileNameInsideTheMacrosFolder)
{
    const auto root = uniqueTempFolder("ombra-macros");
    const auto macros = root.getChildFile("Macros");
    ASSERT_TRUE(macros.getChildFile("Chases").createDirectory());
    ASSERT_TRUE(macros.getChildFile("Chases/Chase.py").replaceWithText("# chase"));
    ASSERT_TRUE(macros.getChildFile("Aaa.py").replaceWithText("# first"));
    ASSERT_TRUE(root.getChildFile("Secret.py").replaceWithText("# outside"));

    struct Case
    {
        const char* name;
        const char* found; // relative to the Macros folder, empty: refused
    };
    const Case cases[] = {
        {"Chase", "Chases/Chase.py"},
        {"Aaa", "Aaa.py"},
        {"A*", ""},
        {"Ch?se", ""},
        {"../Secret", ""},
        {"..", ""},
        {"Chases/Chase", ""},
        {"", ""},
        {"Missing", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::String error;
        const auto file = CommandExecution::findEffectScript(macros, c.name, error);
        if (*c.found != 0)
        {
            EXPECT_EQ(file, macros.getChildFile(c.found));
            EXPECT_TRUE(error.isEmpty());
        }
        else
        {
            EXPECT_FALSE(file.existsAsFile());
            EXPECT_EQ(error, "Effect '" + juce::String(c.name) + "' not found");
        }
    }
    root.deleteRecursively();
}

// An effect line runs the shipped script on the Device Browser's selection. Typed
// numbers go to the declared parameters in order, the heading first; a number out of
// a parameter's range is kept to it: Level is declared 0..1, so 255 stores 1.
TEST_F(CommandLineShowTest, TypedEffectValuesStayInsideTheScriptsRanges)
{
    const auto macros = PythonEngine::defaultMacrosFolder();
    ASSERT_TRUE(macros.getChildFile("Colour").createDirectory());
    ASSERT_TRUE(juce::File(BuildPaths::dataFolder)
                    .getChildFile("Macros/Colour/Dimmer and Colour.py")
                    .copyFileTo(macros.getChildFile("Colour/Dimmer and Colour.py")));
    devices->selectDevicesByNumber({1, 2}, false);

    struct Case
    {
        const char* line;
        const char* storedLevel;
        int output; // by hand: trunc(level × 255)
    };
    const Case cases[] = {
        {"fx \"Dimmer and Colour\" 0 255", "1", 255},
        {"fx \"Dimmer and Colour\" 0 0.7", "0.7", 178},
        {"fx \"Dimmer and Colour\" 0 -3", "0", 0},
    };
    int effects = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(enter(c.line));
        ++effects;
        EXPECT_EQ(count("SELECT count(*) FROM Effects"), effects);
        EXPECT_EQ(count("SELECT count(*) FROM EffectParameters p JOIN Effects e ON p.EffectID=e.EffectID "
                        "WHERE e.EffectID=(SELECT max(EffectID) FROM Effects) AND p.ParamName='Level' "
                        "AND p.ParamValue=?",
                        {c.storedLevel}),
                  1);
        EXPECT_EQ(output(0), c.output);
        EXPECT_EQ(output(1), c.output);
        EXPECT_EQ(output(2), 0);
    }

    // With the selection on the same line the grammar refuses it, and says so.
    const juce::String line = "3/4 fx \"Dimmer and Colour\" 0.4 255 0 0";
    EXPECT_FALSE(enter(line));
    EXPECT_TRUE(logText().contains("Error: command '" + line + "' not recognised")) << logText();
    EXPECT_EQ(count("SELECT count(*) FROM Effects"), effects);
    EXPECT_EQ(selection(), (Numbers{3, 4}));
}
