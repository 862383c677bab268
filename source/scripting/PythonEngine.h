#pragma once

#include "database/EffectModel.h"
#include "scripting/ScriptState.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

class DmxEngineLayer;
class ScriptContext;
class ScriptRunner;

// Guards the script queue, the script context and the parameters. The script thread
// takes it for each step of its queue and every interface function for its work, but
// never while a script runs: a script stuck in C code must not lock out the program.
extern juce::CriticalSection pythonCritSect;

// Logs one line of script output to the console, without trailing line feeds,
// after "[Python engine] ". Any thread; a null or empty text logs nothing.
void TalvoWrite(const char* text);

// The embedded Python interpreter. Scripts run one after the other on a runner thread
// (ScriptRunner); this class's own thread ("TalvoPython") watches each run and replaces
// a runner stuck for good. Callers put a context in force with a ScriptContext, queue a
// script through it and wait until it has run.
class PythonEngine : public juce::Thread
{
public:
    // A script that runs longer than this is interrupted; callers stop waiting for it
    // a little later, so a runaway script never hangs the program.
    static constexpr int scriptTimeLimitMs = 3000;
    static constexpr int callerGraceMs = 1000;
    // A script still running this long after its interrupt is stuck in C code: its thread
    // is left behind and later scripts run on a new one.
    static constexpr int abandonAfterMs = 500;
    // Destroying the engine waits this long for the runner to end, at most.
    static constexpr int shutdownWaitMs = 1000;
    // At shutdown the runner's own work (flushing, finalising) is interrupted after this.
    static constexpr int shutdownWorkGraceMs = 300;
    // The watch keeps looking this long after the runner's last work before it sleeps
    // until a script is queued.
    static constexpr int watchLingerMs = 1000;

    // Starts the thread and the interpreter. The Macros folder holds the effect scripts,
    // "Python" (modules) and "System/Startup.py".
    explicit PythonEngine(const juce::File& macrosFolder = defaultMacrosFolder());
    ~PythonEngine() override;

    // The process-wide engine, created on first use (stored in `pythonEngine`).
    static PythonEngine* getInstance();
    static void deleteInstance();

    // "Macros" in the application-support folder.
    static juce::File defaultMacrosFolder();

    // Whether phase one would run the script: a regular file inside the Macros folder,
    // also after links are followed.
    bool canRunScript(const juce::String& scriptName) const;

    // The context in force (see ScriptContext). The script interface calls these on the
    // script thread with pythonCritSect held; the rest lock it themselves.
    const ScriptState& current() const { return state; }
    void addParam(std::unique_ptr<PythonParam> param);
    void addSwitch(const juce::String& name, const juce::StringArray& options, int value);
    int getSwitchVal(const juce::String& name);
    void completeQuery();
    bool isQueryFlagSet() const;
    // The interpreter is ready: "[Python engine] Started!" has been logged. Whoever sees
    // this true reads that line among the console's, not after its own.
    bool hasStarted() const;
    DmxEngineLayer* getTargetLayer() const;
    juce::String getScriptName() const;
    std::vector<unsigned> getDeviceFilter() const;

    // The first parameter of that name and kind in force, or null.
    template <class ParamType> ParamType* findParam(const juce::String& name) const
    {
        for (auto& p : state.params)
            if (p->name == name)
                if (auto* typed = dynamic_cast<ParamType*>(p.get()))
                    return typed;
        return nullptr;
    }

    // How device numbers become devices; by default through the fixture proxies.
    void setDeviceSource(std::unique_ptr<ScriptDeviceSource> source);

    // The engine whose script is running on the calling thread (the one the script
    // interface works on); null on any other thread.
    static PythonEngine* running();

    juce::StringArray scriptQueue;
    const juce::String macrosFolder;
    const juce::String& scriptFolder = macrosFolder;

    void run() override;

private:
    friend class ScriptContext;
    friend class ScriptRunner;

    // Phase one and two on the context in force; ScriptContext's are the way in. Phase
    // one gives false when it refused the name (nothing is loaded then).
    bool loadScript(int value, const juce::String& scriptName, int groupId);
    bool runScriptPhaseOne(const juce::String& scriptName);
    void runScript(int value, const juce::StringArray& paramValues, int groupId,
                   const std::vector<unsigned>& deviceFilter);

    bool waitForQueue();
    void buildDeviceList();
    bool lockWithinDeadline(juce::int64 deadlineMs);
    bool resolveScript(const juce::String& name, juce::String& path) const;
    void watchRunner();
    void wakeForQueuedScript();
    void shutDownRunner();

    ScriptState state;
    // The context that put `state` in force, or null; each one keeps the state it replaced.
    // Guarded by pythonCritSect.
    ScriptContext* innermost = nullptr;
    std::unique_ptr<ScriptDeviceSource> deviceSource;
    // Runs the queued scripts; replaced when stuck. Guarded by pythonCritSect.
    std::shared_ptr<ScriptRunner> runner;
    // The watch sleeps until it is notified. Guarded by pythonCritSect.
    bool watchAsleep = false;
    // Set by the runner that prepared the interpreter, under pythonCritSect; read
    // without it (a script may hold the lock for seconds).
    std::atomic<bool> started{false};

    JUCE_DECLARE_NON_COPYABLE(PythonEngine)
};

// The process-wide engine; null until first use.
extern PythonEngine* pythonEngine;
