/*
 * Runs effect scripts one at a time on a runner thread while callers wait for them with a time
 * limit. Loading or running a script waits for the queue to drain, sets up `state` under
 * pythonCritSect, appends the path to scriptQueue, wakes the runner and waits again. The queue's
 * head stays in place until its run has ended, so an empty queue means the work is over. Meanwhile
 * the watch thread measures how long the runner has been busy, interrupts it past the limit and
 * replaces it if that does not help.
 */
#include "scripting/PythonEngine.h"

#include "base/AppPaths.h"
#include "base/TermMsg.h"
#include "base/Utf8Text.h"
#include "scripting/FixtureScriptDevice.h"
#include "scripting/ScriptContext.h"
#include "scripting/ScriptRunner.h"
#include "scripting/ScriptShowData.h"

#include <filesystem>
#include <iostream>
#include <utility>

juce::CriticalSection pythonCritSect;
PythonEngine* pythonEngine = nullptr;

void TalvoWrite(const char* text)
{
    const juce::ScopedLock sl(pythonCritSect);
    if (text == nullptr)
        return;
    size_t length = strlen(text);
    // Only line feeds at the end are cut: "a\n\n" is logged as "a", and a lone "\n" shrinks to
    // nothing.
    while (length > 0 && text[length - 1] == '\n')
        --length;
    if (length == 0)
        return;
    TermMsg("[Python engine] " + textFromUtf8(text, length), false);
}

PythonEngine::PythonEngine(const juce::File& folder)
    : juce::Thread("TalvoPython"), macrosFolder(folder.getFullPathName()),
      deviceSource(std::make_unique<FixtureScriptDeviceSource>())
{
    {
        const juce::ScopedLock sl(pythonCritSect);
        runner = ScriptRunner::launch(*this, true);
    }
    // Started last, because the first pass of run() already reads the runner.
    startThread();
}

PythonEngine::~PythonEngine()
{
    // The watch ends before the runner: while it lives, watchRunner() could launch a replacement
    // during the shutdown. It may be in wait(-1), which has no timeout and needs a notify.
    signalThreadShouldExit();
    notify();
    // The watch never waits on the interpreter, so it ends within one pass.
    stopThread(1000);
    shutDownRunner();

    const juce::ScopedLock sl(pythonCritSect);
    // Contexts still open end without an engine to restore.
    for (auto* context = innermost; context != nullptr; context = context->outer)
        context->engine = nullptr;
    innermost = nullptr;
    state = {};
    // An engine made directly, not through getInstance(), leaves the process-wide pointer alone.
    if (pythonEngine == this)
        pythonEngine = nullptr;
}

PythonEngine* PythonEngine::getInstance()
{
    if (pythonEngine == nullptr)
        pythonEngine = new PythonEngine();
    return pythonEngine;
}

void PythonEngine::deleteInstance()
{
    delete pythonEngine;
    pythonEngine = nullptr;
}

juce::File PythonEngine::defaultMacrosFolder()
{
    return AppPaths::supportFolder().getChildFile("Macros");
}

PythonEngine* PythonEngine::running()
{
    return ScriptRunner::engineOfCallingThread();
}

// Devices already listed in the state come from the old source and stay until the next
// buildDeviceList().
void PythonEngine::setDeviceSource(std::unique_ptr<ScriptDeviceSource> source)
{
    const juce::ScopedLock sl(pythonCritSect);
    deviceSource = std::move(source);
}

// Needs pythonCritSect held and state.groupId set. A number without a device still gets a null
// entry, so positions in the list match positions in the group.
void PythonEngine::buildDeviceList()
{
    state.devices.clear();
    for (unsigned number : ScriptShowData::groupDeviceNumbers(state.groupId))
        state.devices.push_back(deviceSource != nullptr
                                    ? std::shared_ptr<ScriptDevice>(deviceSource->deviceFor(number))
                                    : nullptr);
}

// Polls, since the critical section has no timed lock. On true the caller owns the lock and must
// call exit() itself; on false it does not hold it. The lock is tried before the clock is read, so
// even a deadline already past gets one attempt.
bool PythonEngine::lockWithinDeadline(juce::int64 deadlineMs)
{
    while (!pythonCritSect.tryEnter())
    {
        if (juce::Time::currentTimeMillis() >= deadlineMs)
            return false;
        juce::Thread::sleep(1);
    }
    return true;
}

bool PythonEngine::waitForQueue()
{
    // One deadline of 3000 + 1000 ms covers the whole wait, including the attempts to lock and all
    // scripts queued ahead, not each script separately.
    const juce::int64 deadline = juce::Time::currentTimeMillis() + scriptTimeLimitMs + callerGraceMs;
    for (;;)
    {
        if (lockWithinDeadline(deadline))
        {
            // The lock is given back before returning, so a caller that goes on to change the
            // state has to take it again.
            const bool empty = scriptQueue.isEmpty();
            pythonCritSect.exit();
            if (empty)
                return true;
        }
        if (juce::Time::currentTimeMillis() >= deadline)
        {
            TermMsg("[Python engine] " +
                        TRANS("Error: gave up waiting for the script $1").replace("$1", state.scriptPath),
                    false);
            return false;
        }
        juce::Thread::sleep(2);
    }
}

bool PythonEngine::resolveScript(const juce::String& name, juce::String& path) const
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Canonical paths have links and ".." resolved, so the comparison below is between real
    // locations. A missing file or folder already fails here.
    const fs::path base = fs::canonical(fs::path(macrosFolder.toStdString()), ec);
    if (ec)
        return false;
    const fs::path candidate = fs::canonical(fs::path((macrosFolder + name).toStdString()), ec);
    if (ec)
        return false;
    const auto [baseEnd, candidateEnd] =
        std::mismatch(base.begin(), base.end(), candidate.begin(), candidate.end());
    if (baseEnd != base.end() || candidateEnd == candidate.end())
        return false;
    if (!fs::is_regular_file(candidate, ec))
        return false;
    path = juce::String(candidate.string());
    return true;
}

bool PythonEngine::canRunScript(const juce::String& name) const
{
    juce::String path;
    return resolveScript(name, path);
}

// The first wait keeps the state from changing under an earlier script, the last one covers this
// script's own run. A timeout also returns true, since false is kept for a refused name; the set
// queryFlag then tells that the declaration is incomplete.
bool PythonEngine::loadScript(int value, const juce::String& name, int group)
{
    if (!waitForQueue() ||
        !lockWithinDeadline(juce::Time::currentTimeMillis() + scriptTimeLimitMs + callerGraceMs))
    {
        // Nothing ran, so the declaration did not complete.
        const juce::ScopedTryLock sl(pythonCritSect);
        if (sl.isLocked())
            state.queryFlag = true;
        return true;
    }
    state.scriptValue = value;
    state.groupId = group;
    buildDeviceList();
    // Locks again inside, which works because the critical section is re-entrant. Holding it from
    // the first assignment on lets no other thread see a half-prepared state.
    const bool accepted = runScriptPhaseOne(name);
    pythonCritSect.exit();
    waitForQueue();
    return accepted;
}

bool PythonEngine::runScriptPhaseOne(const juce::String& name)
{
    std::cerr << "PythonEngine::runScriptPhaseOne '" << name.toStdString() << "'" << std::endl;
    // An empty name counts as accepted, but queues nothing and leaves the parameters in force.
    if (name.isEmpty())
        return true;

    const juce::ScopedLock sl(pythonCritSect);
    juce::String resolved;
    const bool ok = resolveScript(name, resolved);
    state.scriptName = name;
    state.scriptPath = ok ? resolved : juce::String();
    // Declarations append to this list, so those of an earlier load must go first. The flag stays
    // set until completeQuery(), so a script that stops halfway still shows as incomplete.
    state.params.clear();
    state.queryFlag = true;
    if (!ok)
    {
        // Nothing is loaded, so a following phase two runs nothing.
        state.scriptName.clear();
        TermMsg("[Python engine] " +
                    TRANS("Error: the script $1 is not a file in the Macros folder").replace("$1", name),
                false);
        return false;
    }
    scriptQueue.add(state.scriptPath);
    wakeForQueuedScript();
    return true;
}

// When either wait fails, it returns with the state unchanged and nothing queued.
void PythonEngine::runScript(int value, const juce::StringArray& paramValues, int group,
                             const std::vector<unsigned>& filter)
{
    if (!waitForQueue())
        return;
    if (!lockWithinDeadline(juce::Time::currentTimeMillis() + scriptTimeLimitMs + callerGraceMs))
        return;
    // The path is the script thread's too: named once the lock is held.
    std::cerr << "PythonEngine::runScript '" << state.scriptPath.toStdString() << "'" << std::endl;
    state.scriptValue = value;
    state.groupId = group;
    buildDeviceList();
    state.deviceFilter = filter;
    // Texts come typed on the command line, from the effect panel or from a show file:
    // each value is kept inside the range its script declared.
    for (int i = 0; i < paramValues.size() && i < (int)state.params.size(); ++i)
    {
        // Texts match parameters by position. Surplus texts are ignored, and parameters without a
        // text keep their value.
        state.params[(size_t)i]->setValue(paramValues[i]);
        state.params[(size_t)i]->keepWithinRange();
    }
    scriptQueue.add(state.scriptPath);
    wakeForQueuedScript();
    // Released before waiting, because the runner needs this lock to work through the queue.
    pythonCritSect.exit();
    waitForQueue();
}

// The order of these calls is the order in which runScript() later hands out its value texts.
void PythonEngine::addParam(std::unique_ptr<PythonParam> param)
{
    const juce::ScopedLock sl(pythonCritSect);
    state.params.push_back(std::move(param));
}

void PythonEngine::addSwitch(const juce::String& name, const juce::StringArray& options, int value)
{
    addParam(std::make_unique<PythonParamEnum>(name, options, value));
}

int PythonEngine::getSwitchVal(const juce::String& name)
{
    const juce::ScopedLock sl(pythonCritSect);
    // A parameter of the same name but another kind does not match and ends in the logged error
    // and 0.
    if (auto* p = findParam<PythonParamEnum>(name))
        return p->value;
    TalvoWrite(("Python error in " + state.scriptName + " (GetSwitchVal call) '" + name + "' not recognised")
                   .toRawUTF8());
    return 0;
}

void PythonEngine::completeQuery()
{
    const juce::ScopedLock sl(pythonCritSect);
    state.queryFlag = false;
}

bool PythonEngine::isQueryFlagSet() const
{
    const juce::ScopedLock sl(pythonCritSect);
    return state.queryFlag;
}

bool PythonEngine::hasStarted() const
{
    return started;
}

DmxEngineLayer* PythonEngine::getTargetLayer() const
{
    const juce::ScopedLock sl(pythonCritSect);
    return state.layer;
}

juce::String PythonEngine::getScriptName() const
{
    const juce::ScopedLock sl(pythonCritSect);
    return state.scriptName;
}

// Returns a copy, so the caller can read it after the lock is released.
std::vector<unsigned> PythonEngine::getDeviceFilter() const
{
    const juce::ScopedLock sl(pythonCritSect);
    return state.deviceFilter;
}

// Called with pythonCritSect held.
void PythonEngine::wakeForQueuedScript()
{
    // Null once shutDownRunner() has taken the runner.
    if (runner != nullptr)
        runner->wake();
    // Only a sleeping watch is woken: one that looks every 10 ms sees the script anyway,
    // and waking it would make it contend for the lock the caller holds.
    if (std::exchange(watchAsleep, false))
        notify();
}

void PythonEngine::run()
{
    // Zero lies far in the past, so a watch that finds no work on its first pass sleeps at once.
    juce::int64 lastWorkMs = 0;
    while (!threadShouldExit())
    {
        // A runner at work is looked at every 10 ms, and so it is for a while after its
        // last work, so that scripts queued one after the other (an effect slider being
        // dragged) need not wake the watch; then it sleeps until a script is queued.
        bool sleep = false;
        {
            const juce::ScopedLock sl(pythonCritSect);
            const auto now = juce::Time::currentTimeMillis();
            if (runner != nullptr && (!runner->isIdle() || !scriptQueue.isEmpty()))
                lastWorkMs = now;
            // With the last work seen at 5000 ms, the watch polls until 6000 ms and then sleeps.
            sleep = now - lastWorkMs >= watchLingerMs;
            // Set under the same lock as the queue check. A script queued between here and wait()
            // sees the flag and notifies, and the event keeps that signal, so the wake-up is not
            // lost.
            watchAsleep = sleep;
        }
        wait(sleep ? -1 : 10);
        watchRunner();
    }
}

// Acts by the age of the current work: below 3000 ms nothing happens, from 3000 ms each pass
// interrupts it, and from 3500 ms the runner is abandoned and replaced.
void PythonEngine::watchRunner()
{
    std::shared_ptr<ScriptRunner> current;
    {
        const juce::ScopedLock sl(pythonCritSect);
        // This shared copy keeps the runner alive while it is used without the lock.
        current = runner;
    }
    if (current == nullptr || current->busyForMs() < scriptTimeLimitMs)
        return;
    current->interrupt(true);
    if (current->busyForMs() < scriptTimeLimitMs + abandonAfterMs)
        return;

    // Still running after its interrupt: stuck in C code. The runner ends the queue's head
    // and its work in one step under this lock, so the checks below see both or neither.
    const juce::ScopedLock sl(pythonCritSect);
    // Checked again, because the work may have ended while this thread waited for the lock.
    if (runner != current || current->busyForMs() < scriptTimeLimitMs + abandonAfterMs)
        return;
    const bool queuedScript = current->abandon() == ScriptRunner::Work::script;
    juce::String stuck;
    if (queuedScript && !scriptQueue.isEmpty())
    {
        stuck = scriptQueue[0];
        // Removing the stuck script lets callers in waitForQueue() go on; scripts behind it stay
        // queued for the new runner.
        scriptQueue.remove(0);
    }
    // The new runner is asked to prepare the interpreter only if the old one had not done so.
    runner = ScriptRunner::launch(*this, !current->hasPrepared());
    TermMsg("[Python engine] " +
                (stuck.isNotEmpty()
                     ? TRANS("Error: the script $1 did not stop; it is left to end by itself and later "
                             "scripts run without it")
                           .replace("$1", stuck)
                     : TRANS("Error: the script thread did not stop; later scripts run on a new one")),
            false);
}

// Detaches the runner under the lock, then waits without it, so the runner can still take the lock
// to finish.
void PythonEngine::shutDownRunner()
{
    std::shared_ptr<ScriptRunner> last;
    {
        const juce::ScopedLock sl(pythonCritSect);
        last = std::move(runner);
        runner = nullptr;
        if (last != nullptr)
            last->release();
    }
    if (last == nullptr)
        return;
    last->requestExit();
    const juce::int64 deadline = juce::Time::currentTimeMillis() + shutdownWaitMs;
    while (!last->waitUntilFinished(10))
    {
        // Counts from the start of the current work, not of the shutdown: a script already running
        // for 300 ms is interrupted after the first 10 ms wait, and again on each later pass.
        if (last->busyForMs() >= shutdownWorkGraceMs)
            last->interrupt(false);
        if (juce::Time::currentTimeMillis() >= deadline)
        {
            const juce::ScopedLock sl(pythonCritSect);
            last->abandon();
            return;
        }
    }
}
