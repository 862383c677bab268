#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "support/Eventually.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

// Whatever a script does, later scripts run and the engine goes away promptly.
namespace
{
const char* declaringScript = R"PY(
import _DmxApi as d
if d.QueryParams():
    d.AddTitle("Look")
    d.AddIntParam("Count", "", 0, 10, 3)
    d.QueryParamsComplete()
)PY";

struct Hostile
{
    const char* name;
    const char* script;
    const char* logged = nullptr; // what the console shows about it, if anything
};

const Hostile hostileScripts[] = {
    {"swallows every interrupt",
     "while True:\n    try:\n        while True:\n            pass\n    except BaseException:\n        "
     "pass\n",
     "ran longer than"},
    {"sleeps in C code", "import time\ntime.sleep(30)\n", "did not stop"},
    {"leaves a thread running",
     "import threading, time\nthreading.Thread(target=time.sleep, args=(30,)).start()\n", nullptr},
    {"asks for a terabyte", "x = bytearray(10**12)\n", "MemoryError"},
    {"repeats a text 10**11 times", "x = 'a' * 10**11\n", "MemoryError"},
    // One piece: filling a gigabyte piece by piece takes longer than the time limit
    // under the address sanitizer.
    {"holds 2 GiB", "x = bytes(2**31)\n", "MemoryError"},
};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
constexpr bool sanitized = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool sanitized = false;
#endif
// A quit (or an engine's destruction) that waits for a script sleeping 30 s takes 30 s; one that doesn't
// takes under a second on an idle machine. The bound only tells the two apart, so it leaves room for a loaded
// machine, and more under the sanitizers, whose leak check scans the whole heap at exit.
constexpr unsigned quitBoundSeconds = sanitized ? 20 : 10;

TEST(HostileScript, LaterScriptsRunAndTheEngineIsDestroyedPromptly)
{
    for (const auto& hostile : hostileScripts)
    {
        SCOPED_TRACE(hostile.name);
        ScriptTestFolder folder;
        auto& engine = folder.start();
        auto log = folder.declare(hostile.script, "/Hostile.py");
        if (hostile.logged != nullptr)
        {
            // The caller may stop waiting before a stuck script is abandoned: the
            // console says so when it happens, not by a time load can stretch.
            EXPECT_TRUE(eventually(
                [&]
                {
                    log += takePendingConsoleText();
                    return log.contains(hostile.logged);
                }))
                << log;
        }

        const auto next = folder.declare(declaringScript);
        EXPECT_EQ(folder.params().size(), 2u) << next;
        EXPECT_FALSE(engine.isQueryFlagSet());
        EXPECT_FALSE(next.contains("gave up waiting")) << next;

        const auto started = std::chrono::steady_clock::now();
        folder.engine.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(quitBoundSeconds));
    }
}

// A script's thread keeps the interpreter alive past its engine; the next engine still
// starts with an empty main namespace, its own folders and its own modules.
TEST(HostileScript, TheNextEngineStartsCleanInAnInterpreterKeptByALeftoverThread)
{
    ScriptTestFolder first;
    first.write("/Python/helper_mod.py", "VALUE = 'first'\n");
    first.start();
    first.declare("import threading, time, helper_mod\nleftover = 1\n"
                  "threading.Thread(target=time.sleep, args=(1,)).start()\n");
    first.engine.reset();

    ScriptTestFolder second;
    second.write("/Python/helper_mod.py", "VALUE = 'second'\n");
    second.start();
    const auto log = second.declare("import sys, _DmxApi, helper_mod\n"
                                    "_DmxApi.TalvoWrite('leftover %s' % ('leftover' in globals()))\n"
                                    "_DmxApi.TalvoWrite('path ' + sys.path[0])\n"
                                    "_DmxApi.TalvoWrite('first folder %s' % ('" +
                                    first.macros.getFullPathName() +
                                    "' in sys.path))\n"
                                    "_DmxApi.TalvoWrite('helper ' + helper_mod.VALUE)\n");
    EXPECT_TRUE(log.contains("[Python engine] Started!")) << log;
    EXPECT_TRUE(log.contains("leftover False")) << log;
    EXPECT_TRUE(log.contains("path " + second.macros.getFullPathName() + "\n")) << log;
    EXPECT_TRUE(log.contains("first folder False")) << log;
    EXPECT_TRUE(log.contains("helper second")) << log;

    second.declare(declaringScript);
    EXPECT_EQ(second.params().size(), 2u);
}

// In a child process: starts the engine and queues the script; once the script has logged
// "started", quits the way the program does (the engine destroyed, then exit). Ends with
// status 124 when quitting takes longer than quitBoundSeconds.

[[noreturn]] void quitWhileRunning(const char* script)
{
    std::signal(
        SIGALRM, +[](int) { _exit(124); });
    alarm(60);
    ScriptTestFolder folder;
    folder.write("/Hostile.py", script);
    folder.start();
    folder.context->runScriptPhaseOne("/Hostile.py");
    while (!takePendingConsoleText().contains("started"))
        juce::Thread::sleep(5);

    alarm(quitBoundSeconds);
    folder.engine.reset();
    folder.root.deleteRecursively();
    std::exit(0);
}

TEST(HostileScript, QuittingWhileItRunsEndsTheProcessWithStatusZero)
{
    // A fresh process per case: a forked copy would inherit this one's interpreter.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Hostile running[] = {
        {"swallows every interrupt", "import _DmxApi\n_DmxApi.TalvoWrite('started')\n"
                                     "while True:\n    try:\n        while True:\n            pass\n"
                                     "    except BaseException:\n        pass\n"},
        {"sleeps in C code", "import _DmxApi, time\n_DmxApi.TalvoWrite('started')\ntime.sleep(30)\n"},
        {"computes in C holding the interpreter lock",
         "import _DmxApi\n_DmxApi.TalvoWrite('started')\nx = 10**(10**8)\n"},
        {"left a busy thread", "import _DmxApi, threading\ndef spin():\n    while True:\n        pass\n"
                               "threading.Thread(target=spin).start()\n_DmxApi.TalvoWrite('started')\n"},
        {"asks for too much memory",
         "import _DmxApi\n_DmxApi.TalvoWrite('started')\nx = [bytes(2**28) for _ in range(8)]\n"},
    };
    for (const auto& hostile : running)
        EXPECT_EXIT(quitWhileRunning(hostile.script), ::testing::ExitedWithCode(0), "") << hostile.name;
}

} // namespace
