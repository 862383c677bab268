#include "app/ProgramCommandContext.h"
#include "commandline/CliPanel.h"
#include "commandline/CommandExecution.h"
#include "commandline/CommandState.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "fixtures/FixtureProxyFactory.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"
#include "windows/DevicesWindow.h"

#include <benchmark/benchmark.h>

// A new show in a throw-away folder with `count` generic dimmers patched, devices 1
// to `count`, one per engine channel.
static juce::File showOfDimmers(int count)
{
    const auto folder = uniqueTempFolder("ombra-cli-bench");
    folder.createDirectory();
    auto* db = TalvoDatabase::getInstance();
    ShowSchema::createNewShow(folder.getChildFile("Bench.omb"));
    db->startTransaction();
    for (int d = 1; d <= count; ++d)
        db->execQuery("INSERT INTO PatchedFixtures(FixtureModeID, CustomName, DmxUniverse, DmxChannel, "
                      "DeviceNumber) VALUES(-1, ?, ?, ?, ?)",
                      {"Dim" + juce::String(d), (d - 1) / 512, (d - 1) % 512, d});
    db->endTransaction();
    return folder;
}

// "1/4096 @ 50" on a show of 4,096 generic dimmers, one per engine channel, with the
// Device Browser and the programmer open: the line selects every device, and the
// level goes into the programmer's layer and is recorded in its look.
static void BM_ParseAndExecuteFullRangeLevel(benchmark::State& st)
{
    PromptsAnsweredBy prompts([](const PromptRequest&) { return 0; });
    const auto folder = showOfDimmers(4096);
    FixtureProxyFactory::getInstance()->initialiseFactory();
    {
        auto* devices = new DevicesWindow();
        auto* programmer = new ProgrammerWindow(-1);
        ProgramCommandContext context;
        CommandState state(context);
        CommandExecution execution(context, state, *DmxEngine::instance(), folder);
        for (auto _ : st)
            benchmark::DoNotOptimize(execution.execute("1/4096 @ 50"));
        auto* layer = programmer->getPanel().getProgrammerLayer();
        if (layer == nullptr || layer->getChannelVal(4095) != 127)
            st.SkipWithError("the level did not reach the last dimmer");
        delete programmer;
        delete devices;
    }
    DevicesWindow::deleteHighlightLayer(); // a layer of the engine
    FixtureProxyFactory::deleteInstance();
    DmxEngine::deleteInstance();
    TalvoDatabase::deleteInstance();
    folder.deleteRecursively();
}
BENCHMARK(BM_ParseAndExecuteFullRangeLevel)->Unit(benchmark::kMillisecond);

// A paste into the command line of a show of 1,000 dimmers, with the Device Browser
// open: ranges of 50 devices, every device once per round, for 9 KB (47 rounds,
// 47,000 entries, each listed) times `range(0)`. The parse must grow
// with the paste and its selection no faster than they do: compare 1 and 4.
static void BM_ParsePastedDeviceRanges(benchmark::State& st)
{
    PromptsAnsweredBy prompts([](const PromptRequest&) { return 0; });
    const auto folder = showOfDimmers(1000);
    FixtureProxyFactory::getInstance()->initialiseFactory();
    juce::StringArray ranges;
    for (int d = 1; d <= 1000; d += 50)
        ranges.add(juce::String(d) + "/" + juce::String(d + 49));
    const auto round = ranges.joinIntoString(" + ");
    const int rounds = 47 * (int)st.range(0);
    juce::StringArray paste;
    for (int i = 0; i < rounds; ++i)
        paste.add(round);
    const auto line = paste.joinIntoString(" + ");
    {
        auto* devices = new DevicesWindow();
        ProgramCommandContext context;
        CommandState state(context);
        for (auto _ : st)
            benchmark::DoNotOptimize(state.parseLine(line));
        if (state.deviceNumbers.size() != (size_t)rounds * 1000)
            st.SkipWithError("the paste did not select what it names");
        delete devices;
    }
    st.SetBytesProcessed((int64_t)st.iterations() * line.length());
    DevicesWindow::deleteHighlightLayer();
    FixtureProxyFactory::deleteInstance();
    DmxEngine::deleteInstance();
    TalvoDatabase::deleteInstance();
    folder.deleteRecursively();
}
BENCHMARK(BM_ParsePastedDeviceRanges)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The parse alone (the Device Browser closed) of a paste of whole-show ranges,
// "1/1000 + 1/1000 + ...", on a show of 1,000 dimmers: 1,000 ranges (9 KB, a million
// entries, each listed) times `range(0)`. Compare 1 and 4.
static void BM_ParsePastedWholeShowRanges(benchmark::State& st)
{
    PromptsAnsweredBy prompts([](const PromptRequest&) { return 0; });
    const auto folder = showOfDimmers(1000);
    const int ranges = 1000 * (int)st.range(0);
    juce::StringArray paste;
    for (int i = 0; i < ranges; ++i)
        paste.add("1/1000");
    const auto line = paste.joinIntoString(" + ");
    {
        ProgramCommandContext context;
        CommandState state(context);
        for (auto _ : st)
            benchmark::DoNotOptimize(state.parseLine(line));
        if (state.deviceNumbers.size() != (size_t)ranges * 1000)
            st.SkipWithError("the paste did not select what it names");
    }
    st.SetBytesProcessed((int64_t)st.iterations() * line.length());
    TalvoDatabase::deleteInstance();
    folder.deleteRecursively();
}
BENCHMARK(BM_ParsePastedWholeShowRanges)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The console's input line at the longest it takes, on a show of 1,000 dimmers with
// the Device Browser and the programmer open, keys going straight to the line as
// they come back from the event handler. The line is a paste of whole-show ranges,
// "1/1000 + 1/1000 + ... @ 50", as long as the line takes: each range names every
// device again.
namespace
{
struct NoLayout : CliPanel::Listener
{
    void resetWindowLayoutRequested() override {}
};

struct LongLineConsole
{
    // `kind` 0: whole-show ranges, "1/1000 + 1/1000 + ..."; 1: the same without spaces,
    // one word; 2: single devices, "1 + 2 + 3 + ...", the most words a line can hold.
    explicit LongLineConsole(int kind) : folder(showOfDimmers(1000))
    {
        FixtureProxyFactory::getInstance()->initialiseFactory();
        devices = new DevicesWindow();
        programmer = new ProgrammerWindow(-1);
        panel = std::make_unique<CliPanel>(noLayout, &context);
        panel->setSize(1280, 300); // the line: 570 x 35 pixels
        juce::String ranges;
        for (int i = 0;; ++i)
        {
            const juce::String term = kind == 0   ? "1/1000 + "
                                      : kind == 1 ? "1/1000+"
                                                  : juce::String(i % 1000 + 1) + " + ";
            if (ranges.length() + term.length() + 11 > CmdText::maxLineLength)
                break;
            ranges << term;
        }
        line = ranges + "1/1000 @ 50";
    }
    ~LongLineConsole()
    {
        panel.reset();
        delete programmer;
        delete devices;
        DevicesWindow::deleteHighlightLayer();
        FixtureProxyFactory::deleteInstance();
        DmxEngine::deleteInstance();
        TalvoDatabase::deleteInstance();
        folder.deleteRecursively();
    }
    CmdText& input() { return panel->cmdText; }
    void paste(const juce::String& text) { input().insertTextAtCaret(text); }
    void key(int code, juce::juce_wchar character = 0)
    {
        input().keyPressed(juce::KeyPress(code, {}, character));
    }
    void draw()
    {
        juce::Image image(juce::Image::RGB, input().getWidth(), input().getHeight(), true);
        juce::Graphics g(image);
        input().paintEntireComponent(g, false);
    }

    PromptsAnsweredBy prompts{[](const PromptRequest&) { return 0; }};
    juce::File folder;
    NoLayout noLayout;
    ProgramCommandContext context;
    DevicesWindow* devices = nullptr;
    ProgrammerWindow* programmer = nullptr;
    std::unique_ptr<CliPanel> panel;
    juce::String line;
};
} // namespace

// The paste into the empty line: filtered, inserted, parsed, its devices selected.
static void BM_CommandLinePasteLongestLine(benchmark::State& st)
{
    LongLineConsole console((int)st.range(0));
    for (auto _ : st)
    {
        console.input().clear();
        console.paste(console.line);
    }
    if (console.input().getTotalNumChars() != console.line.length() ||
        console.devices->getSelectedDeviceNumbers().size() != 1000)
        st.SkipWithError("the paste did not land whole");
    st.counters["chars"] = console.line.length();
    st.counters["listed"] = (double)console.panel->getCommandState()->deviceNumbers.size();
}
BENCHMARK(BM_CommandLinePasteLongestLine)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Ctrl+A on the full line and the line drawn with its selection, then a click's worth
// of deselection drawn again.
static void BM_CommandLineSelectAllLongestLine(benchmark::State& st)
{
    LongLineConsole console((int)st.range(0));
    console.paste(console.line);
    for (auto _ : st)
    {
        console.input().keyPressed(juce::KeyPress('a', juce::ModifierKeys::commandModifier, 0));
        console.draw();
        console.input().moveCaretToEnd();
    }
    if (console.input().getTotalNumChars() != console.line.length())
        st.SkipWithError("the paste did not land whole");
}
BENCHMARK(BM_CommandLineSelectAllLongestLine)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A key typed at the end of the full line less one character, and Backspace: two
// keys, each parsing the whole line and selecting its devices.
static void BM_CommandLineKeyOnLongestLine(benchmark::State& st)
{
    LongLineConsole console((int)st.range(0));
    console.paste(console.line.dropLastCharacters(1));
    for (auto _ : st)
    {
        console.key('0', '0');
        console.key(juce::KeyPress::backspaceKey);
    }
    if (console.input().getTotalNumChars() != console.line.length() - 1)
        st.SkipWithError("the keys did not reach the line");
    st.SetItemsProcessed((int64_t)st.iterations() * 2);
}
BENCHMARK(BM_CommandLineKeyOnLongestLine)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Return on the full line: parsed again, 50 % on every device in the programmer.
static void BM_CommandLineReturnLongestLine(benchmark::State& st)
{
    LongLineConsole console((int)st.range(0));
    for (auto _ : st)
    {
        st.PauseTiming();
        console.input().clear();
        console.paste(console.line);
        st.ResumeTiming();
        console.key(juce::KeyPress::returnKey);
    }
    auto* layer = console.programmer->getPanel().getProgrammerLayer();
    if (console.input().getTotalNumChars() != 0 || layer == nullptr || layer->getChannelVal(999) != 127)
        st.SkipWithError("the line did not run");
}
BENCHMARK(BM_CommandLineReturnLongestLine)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
