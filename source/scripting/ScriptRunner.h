#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class PythonEngine;

// A thread on which an engine's queued scripts run in the embedded interpreter, one after
// the other. No script may stop the program, so the engine's own thread watches every
// piece of work a runner does:
//  - A trace hook is installed for every run. Once the work is interrupted it raises
//    KeyboardInterrupt at every call, line and opcode the thread reaches, so even a loop
//    around `except BaseException: pass` unwinds (the handler itself raises).
//  - Work that still does not end (stuck in C code such as time.sleep) is abandoned: the
//    thread is left to finish by itself, never touches the engine again, and a new runner
//    takes over the queue in the same interpreter.
//  - On exit the interpreter is finalised only when no other thread is left in it (a
//    script's own threads or an abandoned runner would make finalising wait for them).
//    Otherwise the runner parks holding the interpreter lock, freezing whatever Python
//    code is left until the process exits or another runner needs the interpreter.
class ScriptRunner
{
public:
    // The largest script file that is read (the shipped ones are a few KB).
    static constexpr juce::int64 maxScriptBytes = 1024 * 1024;

    // What a runner is busy with: a queued script (and the report of its error), or its
    // own work in the interpreter (preparing it, flushing, finalising).
    enum class Work
    {
        none,
        script,
        own
    };

    // Starts a runner thread. `prepare`: the runner readies the interpreter for the engine
    // (search path, a fresh main namespace, console streams) and queues the start-up script.
    static std::shared_ptr<ScriptRunner> launch(PythonEngine& engine, bool prepare);

    // A script was queued.
    void wake();

    // How long the current work has lasted; -1 when idle.
    juce::int64 busyForMs() const;
    // The current work raises at its next step; `overran`: report it as a script that ran too long.
    void interrupt(bool overran);
    bool hasPrepared() const;
    // Blocked waiting for work, not woken since: nothing to watch.
    bool isIdle() const;

    // Called with pythonCritSect held; from then on the runner never touches the engine.
    void release();
    // Called with pythonCritSect held: releases the runner and leaves its thread behind,
    // interrupted for good. Returns what it was busy with.
    Work abandon();

    // Stops the current script and ends the thread (finalising or parking the interpreter).
    void requestExit();
    bool waitUntilFinished(int milliseconds);

    // The engine of the runner whose thread calls, or null (another thread, or a runner
    // that was released).
    static PythonEngine* engineOfCallingThread();

private:
    ScriptRunner(PythonEngine& engine, bool prepare);

    void main();
    bool enterInterpreter();
    void prepareEngine();
    bool waitForWork();
    void runQueue();
    bool nextQueued(juce::String& path);
    void runFile(const juce::String& path);
    void finishQueued();
    void shutDown();
    void leave();
    void serveWithoutInterpreter();

    void beginWork(Work work);
    bool endScriptPart();
    void endWork();
    void markFinished();

    PythonEngine& engine;
    const bool prepare;
    void* threadState = nullptr; // the runner's PyThreadState

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> released{false};
    std::atomic<bool> stopRequested{false}; // read by the trace hook
    Work work = Work::none;
    juce::int64 workStartMs = 0;
    bool overran = false;
    // Starts true: what was queued before the runner first waits (the start-up script,
    // or the queue an abandoned runner left) is run without a wake.
    bool woken = true;
    bool waiting = false; // blocked in waitForWork with nothing to do
    bool exitWanted = false;
    bool leftBehind = false;
    bool prepared = false;
    bool finished = false;
};
