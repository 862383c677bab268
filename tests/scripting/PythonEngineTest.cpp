#include "support/FifoWatch.h"

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "database/DbTestSupport.h"
#include "database/LookModel.h"
#include "database/TweakModel.h"
#include "support/Eventually.h"
#include "support/ThreadWakes.h"

#include <chrono>
#include <string>
#include <thread>

namespace
{
// The caller gives up at the time limit and its grace; a loaded machine may wake its
// thread that much later again. A caller that waited for a runaway script would wait
// for good.
constexpr auto callerBoundMs =
    std::chrono::milliseconds(2 * (PythonEngine::scriptTimeLimitMs + PythonEngine::callerGraceMs));

class PythonEngineTest : public ::testing::Test
{
protected:
    ScriptTestFolder folder;
};

const char* twoPhaseScript = R"PY(
import _DmxApi as d
if d.QueryParams():
    d.AddTitle("Look")
    d.AddParam("Speed", "Hz", 0.0, 10.0, 2.5, True)
    d.AddIntParam("Count", "", 0, 10, 3)
    d.AddColourParam("Colour", 1, 2, 3)
    d.AddSwitch2("Mode", "fast", "slow", 1)
    d.QueryParamsComplete()
else:
    d.TalvoWrite("run %r %d %d:%d:%d %d" % (d.GetParamVal("Speed"), d.GetIntParamVal("Count"),
                 d.GetColourParamRed("Colour"), d.GetColourParamGreen("Colour"),
                 d.GetColourParamBlue("Colour"), d.GetSwitchVal("Mode")))
)PY";

TEST_F(PythonEngineTest, StartupScriptRunsFirstAndSharesTheMainNamespace)
{
    folder.write("/System/Startup.py", "import _DmxApi\nshared = 41\n_DmxApi.TalvoWrite('startup ran')\n");
    auto& engine = folder.start();
    EXPECT_EQ(engine.scriptFolder, folder.macros.getFullPathName());
    // A script queued at once may run in the same first pass, just before the start-up script.
    const auto first = folder.declare("pass\n");
    EXPECT_TRUE(first.contains("[Python engine] Started!"));
    EXPECT_TRUE(first.contains("[Python engine] startup ran"));
    const auto log = folder.declare("import _DmxApi\n_DmxApi.TalvoWrite('shared %d' % (shared + 1))\n");
    EXPECT_TRUE(log.contains("[Python engine] shared 42")) << log;
}

// A start-up script that is no regular file is not read (a fifo would hold the script
// thread for good, a device would feed it without end): the engine starts and runs the
// scripts after it.
TEST_F(PythonEngineTest, AStartupScriptThatIsNoRegularFileIsNotRead)
{
    for (const bool isFifo : {true, false})
    {
        SCOPED_TRACE(isFifo ? "a fifo" : "a device");
        ScriptTestFolder macros;
        const auto startup = macros.macros.getChildFile("System/Startup.py");
        std::unique_ptr<FifoWatch> fifo;
        if (isFifo)
            fifo = std::make_unique<FifoWatch>(startup);
        else
            ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(startup, true));
        macros.start();
        const auto log = macros.declare("import _DmxApi\n_DmxApi.TalvoWrite('after')\n");
        EXPECT_TRUE(log.contains("[Python engine] Started!")) << log;
        EXPECT_TRUE(log.contains("[Python engine] after")) << log;
        if (fifo != nullptr)
            EXPECT_FALSE(fifo->openedForReading);
        macros.engine.reset();
    }
}

// A start-up script is read up to 1 MB: one of exactly 1 MB runs, one a byte longer
// is refused with a console line and the scripts after it still run.
TEST_F(PythonEngineTest, AStartupScriptPastOneMegabyteIsNotRead)
{
    const juce::String code("import _DmxApi\n_DmxApi.TalvoWrite('big ran')\n");
    for (const int extra : {0, 1})
    {
        SCOPED_TRACE(extra);
        ScriptTestFolder macros;
        // Comment lines fill the file to 1 MB (plus `extra`), built as bytes: a
        // juce::String counts its length anew at every append.
        std::string text = code.toStdString();
        const std::string line = "#" + std::string(62, 'x') + "\n";
        while (text.size() + line.size() <= 1024 * 1024)
            text += line;
        text += std::string(1024 * 1024 - text.size() - 1, '#') + "\n";
        text += std::string((size_t)extra, '#');
        ASSERT_EQ(text.size(), (size_t)(1024 * 1024 + extra));
        const auto startup = macros.macros.getChildFile("System/Startup.py");
        startup.getParentDirectory().createDirectory();
        ASSERT_TRUE(startup.replaceWithData(text.data(), text.size()));
        macros.start();
        const auto log = macros.declare("import _DmxApi\n_DmxApi.TalvoWrite('after')\n");
        EXPECT_TRUE(log.contains("[Python engine] after")) << log;
        EXPECT_EQ(log.contains("[Python engine] big ran"), extra == 0) << log;
        EXPECT_EQ(log.contains("is larger than 1 MB"), extra == 1) << log;
        macros.engine.reset();
    }
}

// An effect script is read as the start-up script is: only a regular file, up to
// 1 MB. One that is a fifo (or a link to a device, which leads out of the Macros
// folder) is refused as no file there; one past 1 MB is refused with a console line;
// one of exactly 1 MB runs. The same holds when the file changes between the
// declaration and the run. Either way the scripts after it still run.
TEST_F(PythonEngineTest, AnEffectScriptIsReadOnlyFromARegularFileUpToOneMegabyte)
{
    // The script's own lines, then comment lines filling the file to 1 MB and `extra`.
    const auto ofOneMegabyte = [](int extra)
    {
        std::string text("import _DmxApi\n_DmxApi.TalvoWrite('big ran')\n");
        const std::string line = "#" + std::string(62, 'x') + "\n";
        while (text.size() + line.size() <= 1024 * 1024)
            text += line;
        text += std::string(1024 * 1024 - text.size() - 1, '#') + "\n";
        return text + std::string((size_t)extra, '#');
    };
    enum class Made
    {
        fifo,
        linkToDevice,
        oneMegabyte,
        pastOneMegabyte
    };
    struct Case
    {
        const char* what;
        Made made;
        bool beforeTheRun; // else before the declaration
        bool runs;
        const char* line; // the console says this, if anything
    };
    const char* notInMacros = "Error: the script /Effect.py is not a file in the Macros folder";
    const char* tooLarge = "is larger than 1 MB";
    const Case cases[] = {
        {"a fifo", Made::fifo, false, false, notInMacros},
        {"a link to /dev/zero", Made::linkToDevice, false, false, notInMacros},
        {"exactly 1 MB", Made::oneMegabyte, false, true, nullptr},
        {"1 MB and a byte", Made::pastOneMegabyte, false, false, tooLarge},
        {"a fifo by the run", Made::fifo, true, false, nullptr},
        {"1 MB and a byte by the run", Made::pastOneMegabyte, true, false, tooLarge},
    };
    // Says so only when run with its parameters declared.
    const char* smallEffect = R"PY(
import _DmxApi as d
if d.QueryParams():
    d.QueryParamsComplete()
else:
    d.TalvoWrite("small ran")
)PY";
    folder.start();
    folder.declare("pass\n");
    const auto effect = folder.macros.getChildFile("Effect.py");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.beforeTheRun)
        {
            folder.declare(smallEffect, "/Effect.py");
            ASSERT_FALSE(folder.engine->isQueryFlagSet());
        }
        effect.deleteFile();
        std::unique_ptr<FifoWatch> fifo;
        if (c.made == Made::fifo)
        {
            fifo = std::make_unique<FifoWatch>(effect);
            ASSERT_TRUE(fifo->made);
        }
        else if (c.made == Made::linkToDevice)
            ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(effect, true));
        else
        {
            const auto text = ofOneMegabyte(c.made == Made::pastOneMegabyte ? 1 : 0);
            ASSERT_EQ(text.size(), (size_t)(1024 * 1024 + (c.made == Made::pastOneMegabyte ? 1 : 0)));
            ASSERT_TRUE(effect.replaceWithData(text.data(), text.size()));
        }

        takePendingConsoleText();
        if (c.beforeTheRun)
            folder.context->runScript(0, {}, 0, {});
        else
            folder.context->loadScript(0, "/Effect.py", 0);
        const auto log = takePendingConsoleText();
        EXPECT_EQ(log.contains("big ran"), c.runs) << log;
        EXPECT_FALSE(log.contains("small ran")) << log;
        if (c.line != nullptr)
            EXPECT_TRUE(log.contains(c.line)) << log;
        if (fifo != nullptr)
            EXPECT_FALSE(fifo->openedForReading);
        fifo.reset();
        effect.deleteFile();

        const auto after = folder.declare("import _DmxApi\n_DmxApi.TalvoWrite('after')\n");
        EXPECT_TRUE(after.contains("[Python engine] after")) << after;
    }
}

TEST_F(PythonEngineTest, DeclaresParametersThenRunsWithTheirValues)
{
    auto& engine = folder.start();
    folder.declare(twoPhaseScript);
    ASSERT_EQ(folder.params().size(), 5u);
    EXPECT_FALSE(engine.isQueryFlagSet());
    auto* speed = dynamic_cast<PythonParamFloat*>(folder.params()[1]);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->flag, 1);
    EXPECT_EQ(speed->label, "Hz");

    struct Case
    {
        juce::StringArray values;
        const char* expected;
    };
    const Case cases[] = {
        {{"", "0.75", "7", "9:8:7", "0"}, "run 0.75 7 9:8:7 0"},
        // Extra texts are ignored; missing ones leave the values as they were.
        {{"", "1.5", "2", "4:5:6", "1", "surplus"}, "run 1.5 2 4:5:6 1"},
        {{"", "3"}, "run 3.0 2 4:5:6 1"},
    };
    for (const auto& c : cases)
    {
        takePendingConsoleText();
        folder.context->runScript(0, c.values, 0, {});
        EXPECT_TRUE(takePendingConsoleText().contains(c.expected)) << c.expected;
    }
    EXPECT_EQ(folder.params()[3]->getValue(), "4:5:6");
}

// However a text reaches a parameter (typed on the command line, from the effect
// panel, from a show file), the value the script sees and the text stored after it
// lie inside the range the script declared. A reversed range holds nothing to keep to.
TEST_F(PythonEngineTest, ValuesFromTextsStayInsideTheDeclaredRange)
{
    folder.start();
    folder.declare(R"PY(
import _DmxApi as d
if d.QueryParams():
    d.AddParam("Level", "%", 0.0, 1.0, 1.0, False)
    d.AddIntParam("Count", "", -5, 10, 3)
    d.AddParam("Odd", "", 4.0, 2.0, 3.0, False)
    d.QueryParamsComplete()
else:
    d.TalvoWrite("run %r %d %r" % (d.GetParamVal("Level"), d.GetIntParamVal("Count"), d.GetParamVal("Odd")))
)PY");
    ASSERT_EQ(folder.params().size(), 3u);

    struct Case
    {
        juce::StringArray values;
        const char* seen;
        juce::StringArray stored;
    };
    const Case cases[] = {
        {{"255.000000", "11.000000", "9"}, "run 1.0 10 9.0", {"1", "10", "9"}},
        {{"-0.5", "-6", "-1"}, "run 0.0 -5 -1.0", {"0", "-5", "-1"}},
        {{"0.4", "-5", "3.5"}, "run 0.4000000059604645 -5 3.5", {"0.4", "-5", "3.5"}},
        {{"1", "10"}, "run 1.0 10 3.5", {"1", "10", "3.5"}},
        {{"0", "0", "1e30"}, "run 0.0 0 1.0000000150474662e+30", {"0", "0", "1e+30"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seen);
        takePendingConsoleText();
        folder.context->runScript(0, c.values, 0, {});
        const auto log = takePendingConsoleText();
        EXPECT_TRUE(log.contains(c.seen)) << log;
        juce::StringArray stored;
        for (const auto& p : folder.context->getParamTexts())
            stored.add(p.value);
        EXPECT_EQ(stored, c.stored);
    }
}

TEST_F(PythonEngineTest, FailedDeclarationLeavesQueryFlagSetAndLogsTraceback)
{
    auto& engine = folder.start();
    const auto log = folder.declare("import _DmxApi as d\nd.AddTitle('a')\n1/0\nd.QueryParamsComplete()\n");
    EXPECT_TRUE(engine.isQueryFlagSet());
    EXPECT_EQ(folder.params().size(), 1u);
    EXPECT_TRUE(log.contains("[Python engine] Traceback (most recent call last):")) << log;
    EXPECT_TRUE(log.contains("[Python engine] ZeroDivisionError: division by zero")) << log;

    // The engine goes on with the next script.
    folder.declare(twoPhaseScript);
    EXPECT_FALSE(engine.isQueryFlagSet());
}

TEST_F(PythonEngineTest, ScriptOutputReachesTheConsoleLineByLine)
{
    folder.start();
    const auto log = folder.declare("import sys\nprint('hello', 3)\nprint('oops', file=sys.stderr)\n"
                                    "sys.stdout.write('partial')\n");
    EXPECT_TRUE(log.contains("[Python engine] hello 3\n")) << log;
    EXPECT_TRUE(log.contains("[Python engine] oops\n")) << log;
    EXPECT_TRUE(log.contains("[Python engine] partial\n")) << log;
}

TEST_F(PythonEngineTest, SysExitEndsOnlyTheScript)
{
    folder.start();
    const auto log = folder.declare("import sys, _DmxApi\n_DmxApi.TalvoWrite('before')\nsys.exit(3)\n");
    EXPECT_TRUE(log.contains("before"));
    folder.declare(twoPhaseScript);
    EXPECT_EQ(folder.params().size(), 5u);
}

TEST_F(PythonEngineTest, SearchPathIsMacrosThenPythonAndNoBytecodeIsWritten)
{
    folder.write("/Python/helper_mod.py", "VALUE = 'from helper'\n");
    folder.start();
    const auto log = folder.declare("import sys, _DmxApi, helper_mod\n"
                                    "_DmxApi.TalvoWrite('path0 ' + sys.path[0])\n"
                                    "_DmxApi.TalvoWrite('path1 ' + sys.path[1])\n"
                                    "_DmxApi.TalvoWrite(helper_mod.VALUE)\n"
                                    "import json\n_DmxApi.TalvoWrite(json.dumps([1]))\n");
    EXPECT_TRUE(log.contains("path0 " + folder.macros.getFullPathName() + "\n")) << log;
    EXPECT_TRUE(log.contains("path1 " + folder.macros.getFullPathName() + "/Python\n")) << log;
    EXPECT_TRUE(log.contains("from helper"));
    EXPECT_TRUE(log.contains("[1]")) << "the standard library is reachable";
    EXPECT_FALSE(folder.macros.getChildFile("Python/__pycache__").exists());
}

TEST_F(PythonEngineTest, ScriptNamesOutsideTheMacrosFolderAreRefused)
{
    const juce::File outside = folder.root.getChildFile("Outside.py");
    outside.replaceWithText("import _DmxApi\n_DmxApi.TalvoWrite('outside ran')\n");
    folder.macros.getChildFile("Link.py").createSymbolicLink(outside, true);
    auto& engine = folder.start();
    folder.declare(twoPhaseScript, "/Good.py");

    const char* names[] = {"/../Outside.py", "/Link.py", "/Missing.py", "/System", "Good.py", "/"};
    for (const char* name : names)
    {
        takePendingConsoleText();
        folder.context->loadScript(0, name, 0);
        const auto log = takePendingConsoleText();
        EXPECT_TRUE(
            log.contains("Error: the script " + juce::String(name) + " is not a file in the Macros folder"))
            << name << ": " << log;
        EXPECT_FALSE(log.contains("outside ran")) << name;
        EXPECT_TRUE(engine.isQueryFlagSet()) << name;
        EXPECT_TRUE(folder.params().empty()) << name;

        // Nothing is loaded, so phase two runs nothing (not the previous script).
        folder.context->runScript(0, {}, 0, {});
        EXPECT_FALSE(takePendingConsoleText().contains("run ")) << name;
    }

    // An empty name changes nothing.
    folder.declare(twoPhaseScript, "/Good.py");
    takePendingConsoleText();
    folder.context->loadScript(0, "", 0);
    EXPECT_EQ(folder.params().size(), 5u);
    EXPECT_FALSE(takePendingConsoleText().contains("Error"));
}

TEST_F(PythonEngineTest, RunawayScriptIsInterruptedAndTheEngineStaysUsable)
{
    auto& engine = folder.start();
    const auto started = std::chrono::steady_clock::now();
    const auto log = folder.declare("while True:\n    pass\n", "/Forever.py");
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_GE(elapsed, std::chrono::milliseconds(PythonEngine::scriptTimeLimitMs));
    EXPECT_LT(elapsed, callerBoundMs);
    EXPECT_TRUE(log.contains("ran longer than")) << log;
    EXPECT_TRUE(engine.isQueryFlagSet());

    folder.declare(twoPhaseScript);
    EXPECT_EQ(folder.params().size(), 5u);
    EXPECT_FALSE(engine.isQueryFlagSet());
}

// With no script for a while the watch sleeps instead of looking every 10 ms; the next
// script wakes it, so a runaway one is still stopped in time.
TEST_F(PythonEngineTest, TheWatchSleepsWhileNoScriptComesAndWakesForTheNext)
{
    folder.start();
    folder.declare(twoPhaseScript);
    juce::File watch;
    ASSERT_TRUE(eventually(
        [&]
        {
            watch = ThreadWakes::taskNamed("TalvoPython");
            const auto before = ThreadWakes::voluntarySwitches(watch);
            std::this_thread::sleep_for(std::chrono::milliseconds(200)); // twenty looks, if it looked
            return ThreadWakes::isAsleep(watch) && ThreadWakes::voluntarySwitches(watch) == before;
        }));

    const auto started = std::chrono::steady_clock::now();
    const auto log = folder.declare("while True:\n    pass\n", "/Forever.py");
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(log.contains("ran longer than")) << log;
    EXPECT_LT(elapsed, callerBoundMs);
}

TEST_F(PythonEngineTest, DestroyingTheEngineStopsARunningScript)
{
    folder.start();
    folder.write("/Forever.py", "import _DmxApi\n_DmxApi.TalvoWrite('looping')\nwhile True:\n    pass\n");
    takePendingConsoleText();
    folder.context->runScriptPhaseOne("/Forever.py");
    ASSERT_TRUE(eventually([] { return takePendingConsoleText().contains("looping"); }));
    const auto started = std::chrono::steady_clock::now();
    folder.engine.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
    EXPECT_EQ(PythonEngine::running(), nullptr);
}

TEST_F(PythonEngineTest, UnloadAndFilterRules)
{
    auto& engine = folder.start();
    folder.declare(twoPhaseScript);
    folder.context->runScript(0, {}, 0, {4, 5});
    EXPECT_EQ(engine.getDeviceFilter(), (std::vector<unsigned>{4, 5}));
    folder.declare(twoPhaseScript);
    EXPECT_EQ(engine.getDeviceFilter(), (std::vector<unsigned>{4, 5})) << "phase one keeps the filter";
    folder.context->runScript(0, {}, 0, {});
    EXPECT_TRUE(engine.getDeviceFilter().empty());

    folder.context->unloadScript();
    EXPECT_TRUE(folder.params().empty());
    EXPECT_TRUE(engine.getScriptName().isEmpty());
    takePendingConsoleText();
    folder.context->runScript(0, {"1"}, 0, {});
    EXPECT_FALSE(takePendingConsoleText().contains("run "));
}

TEST_F(PythonEngineTest, EngineCanBeDestroyedAndStartedAgain)
{
    folder.start();
    folder.declare(twoPhaseScript);
    const auto started = std::chrono::steady_clock::now();
    folder.engine.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
    EXPECT_EQ(PythonEngine::running(), nullptr);

    folder.start();
    folder.declare(twoPhaseScript);
    EXPECT_EQ(folder.params().size(), 5u);
}

TEST(TalvoWrite, StripsTrailingLineFeedsAndSkipsEmptyText)
{
    struct Case
    {
        const char* text;
        const char* logged;
    };
    const Case cases[] = {
        {"hello\n\n", "[Python engine] hello\n"},
        {"a\nb\n", "[Python engine] a\nb\n"},
        {"\n", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const auto& c : cases)
    {
        takePendingConsoleText();
        TalvoWrite(c.text);
        EXPECT_EQ(takePendingConsoleText(), c.logged);
    }
}

// An effect tweak stores what a real script declares, one row per parameter.
class EffectParamsFromScript : public ShowDbTest
{
protected:
    ScriptTestFolder folder;
};

TEST_F(EffectParamsFromScript, StoresEveryDeclaredParameterInOrder)
{
    LookModel look;
    ASSERT_TRUE(look.createLook("Look", "", false, -1));
    TweakModel tweak;
    ASSERT_TRUE(tweak.createTweak(look.id, -1, -1));
    db->execQuery("INSERT INTO Effects(TweakID, PythonFilename, Name) VALUES(?,?,?)",
                  {tweak.id, "/Fx.py", "Fx"});

    folder.start();
    folder.declare("import _DmxApi as d\n"
                   "if d.QueryParams():\n"
                   "    d.AddTitle('Look')\n"
                   "    d.AddParam('Speed', 'Hz', 0.0, 10.0, 0.75, True)\n"
                   "    d.AddColourParam('Colour', 255, 128, 0)\n"
                   "    d.AddSwitch2('Mode', 'fast', 'slow', 1)\n"
                   "    d.QueryParamsComplete()\n",
                   "/Fx.py");
    ASSERT_EQ(folder.params().size(), 4u);

    const auto rows = [&]
    {
        std::vector<std::string> out;
        for (auto q = db->execQuery("SELECT ParamOrder, ParamName, ParamValue FROM EffectParameters "
                                    "WHERE EffectID=? ORDER BY ParamOrder",
                                    {tweak.getEffect().id});
             !q.eof(); q.nextRow())
            out.push_back(std::to_string(q.getIntField(0)) + "|" + q.getTextField(1).toStdString() + "|" +
                          (q.fieldIsNull(2) ? std::string("NULL") : q.getTextField(2).toStdString()));
        return out;
    };
    tweak.setEffectParams(folder.context->getParamTexts());
    EXPECT_EQ(rows(),
              (std::vector<std::string>{"0|Look|", "1|Speed|0.75", "2|Colour|255:128:0", "3|Mode|1"}));

    // After the panel changed values the rows are rewritten, not added to.
    folder.context->runScript(0, {"", "2.5", "9:8:7", "0"}, 0, {});
    tweak.setEffectParams(folder.context->getParamTexts());
    EXPECT_EQ(rows(), (std::vector<std::string>{"0|Look|", "1|Speed|2.5", "2|Colour|9:8:7", "3|Mode|0"}));
    EXPECT_EQ(prompts.count(), 0u);
}
} // namespace
