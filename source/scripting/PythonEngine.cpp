#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/PythonEngine.h"

#include "app/AppPaths.h"
#include "app/TermMsg.h"
#include "base/Utf8Text.h"
#include "scripting/FixtureScriptDevice.h"
#include "scripting/ScriptInterface.h"
#include "scripting/ScriptShowData.h"

#include <filesystem>
#include <iostream>

juce::CriticalSection pythonCritSect;
PythonEngine* pythonEngine = nullptr;

namespace
{
std::atomic<PythonEngine*> runningEngine{nullptr};

juce::int64 nowMs()
{
    return juce::Time::currentTimeMillis();
}

// Installed as sys.stdout and sys.stderr: whole lines go to the console log, and
// flush() sends a pending partial line.
const char* consoleStreamSource = R"PY(
import sys
import _DmxApi

class _ConsoleStream:
    encoding = 'utf-8'
    errors = 'replace'

    def __init__(self):
        self._pending = ''

    def write(self, text):
        text = str(text)
        self._pending += text
        *lines, self._pending = self._pending.split('\n')
        for line in lines:
            _DmxApi.TalvoWrite(line)
        return len(text)

    def flush(self):
        if self._pending:
            pending, self._pending = self._pending, ''
            _DmxApi.TalvoWrite(pending)

    def isatty(self):
        return False

    def writable(self):
        return True

sys.stdout = _ConsoleStream()
sys.stderr = _ConsoleStream()
)PY";

void flushStream(const char* name)
{
    PyObject* stream = PySys_GetObject(name); // borrowed
    if (stream == nullptr || stream == Py_None)
        return;
    PyObject* result = PyObject_CallMethod(stream, "flush", nullptr);
    if (result == nullptr)
        PyErr_Clear();
    Py_XDECREF(result);
}

bool startInterpreter(const juce::String& macrosFolder)
{
    PyImport_AppendInittab("_DmxApi", PyInit__DmxApi);

    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.install_signal_handlers = 0;
    config.write_bytecode = 0;
    config.site_import = 0;
    config.user_site_directory = 0;
    config.pathconfig_warnings = 0;
    config.parse_argv = 0;
    config.buffered_stdio = 0;
    PyStatus status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status))
    {
        TermMsg("[Python engine] Error: the interpreter did not start: " +
                juce::String(status.err_msg != nullptr ? status.err_msg : ""));
        return false;
    }

    // The Macros folder and its "Python" folder come first; the standard library follows.
    PyObject* path = PySys_GetObject("path"); // borrowed
    if (path != nullptr && PyList_Check(path))
    {
        const juce::String folders[] = {macrosFolder, macrosFolder + "/Python"};
        for (int i = 0; i < 2; ++i)
        {
            PyObject* entry = PyUnicode_FromString(folders[i].toRawUTF8());
            if (entry != nullptr)
                PyList_Insert(path, i, entry);
            Py_XDECREF(entry);
        }
    }

    PyObject* globals = PyDict_New();
    PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
    PyObject* result = PyRun_String(consoleStreamSource, Py_file_input, globals, globals);
    if (result == nullptr)
        PyErr_Print();
    Py_XDECREF(result);
    Py_DECREF(globals);
    return true;
}
} // namespace

void TalvoWrite(const char* text)
{
    const juce::ScopedLock sl(pythonCritSect);
    if (text == nullptr)
        return;
    size_t length = strlen(text);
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
    watchdog = std::thread([this] { watchdogLoop(); });
    startThread();
}

PythonEngine::~PythonEngine()
{
    signalThreadShouldExit();
    notify();
    {
        // A running script is asked to stop at once rather than at its time limit.
        std::lock_guard<std::mutex> lock(runMutex);
        interruptNow = true;
    }
    runChanged.notify_all();
    stopThread(1000);
    {
        std::lock_guard<std::mutex> lock(runMutex);
        watchdogExit = true;
    }
    runChanged.notify_all();
    watchdog.join();

    const juce::ScopedLock sl(pythonCritSect);
    params.clear();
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
    return runningEngine.load();
}

void PythonEngine::setDeviceSource(std::unique_ptr<ScriptDeviceSource> source)
{
    const juce::ScopedLock sl(pythonCritSect);
    deviceSource = std::move(source);
}

void PythonEngine::buildDeviceList()
{
    deviceProxies.clear();
    for (unsigned number : ScriptShowData::groupDeviceNumbers(groupId))
        deviceProxies.push_back(deviceSource != nullptr
                                    ? std::shared_ptr<ScriptDevice>(deviceSource->deviceFor(number))
                                    : nullptr);
}

bool PythonEngine::lockWithinDeadline(juce::int64 deadlineMs)
{
    while (!pythonCritSect.tryEnter())
    {
        if (nowMs() >= deadlineMs)
            return false;
        juce::Thread::sleep(1);
    }
    return true;
}

bool PythonEngine::waitForQueue()
{
    const juce::int64 deadline = nowMs() + scriptTimeLimitMs + callerGraceMs;
    for (;;)
    {
        if (lockWithinDeadline(deadline))
        {
            const bool empty = scriptQueue.isEmpty();
            pythonCritSect.exit();
            if (empty)
                return true;
        }
        if (nowMs() >= deadline)
        {
            TermMsg("[Python engine] " +
                        TRANS("Error: gave up waiting for the script $1").replace("$1", scriptPath),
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

void PythonEngine::loadScript(int value, const juce::String& name, int group, DmxEngineLayer* layer)
{
    if (!waitForQueue())
    {
        queryFlag = true;
        return;
    }
    if (!lockWithinDeadline(nowMs() + scriptTimeLimitMs + callerGraceMs))
    {
        queryFlag = true;
        return;
    }
    scriptValue = value;
    groupId = group;
    buildDeviceList();
    runScriptPhaseOne(name, layer);
    pythonCritSect.exit();
    waitForQueue();
}

void PythonEngine::runScriptPhaseOne(const juce::String& name, DmxEngineLayer* layer)
{
    std::cerr << "PythonEngine::runScriptPhaseOne '" << name.toStdString() << "'" << std::endl;
    if (name.isEmpty())
        return;

    const juce::ScopedLock sl(pythonCritSect);
    juce::String resolved;
    const bool ok = resolveScript(name, resolved);
    scriptName = name;
    scriptPath = ok ? resolved : juce::String();
    targetLayer = layer;
    params.clear();
    queryFlag = true;
    if (!ok)
    {
        // Nothing is loaded, so a following phase two runs nothing.
        scriptName.clear();
        TermMsg("[Python engine] " +
                    TRANS("Error: the script $1 is not a file in the Macros folder").replace("$1", name),
                false);
        return;
    }
    scriptQueue.add(scriptPath);
    notify();
}

void PythonEngine::runScript(int value, const juce::StringArray& paramValues, int group,
                             DmxEngineLayer* layer, const std::vector<unsigned>& filter)
{
    std::cerr << "PythonEngine::runScript '" << scriptPath.toStdString() << "'" << std::endl;
    if (!waitForQueue())
        return;
    if (!lockWithinDeadline(nowMs() + scriptTimeLimitMs + callerGraceMs))
        return;
    scriptValue = value;
    groupId = group;
    buildDeviceList();
    deviceFilter = filter;
    targetLayer = layer;
    for (int i = 0; i < paramValues.size() && i < (int)params.size(); ++i)
        params[(size_t)i]->setValue(paramValues[i]);
    scriptQueue.add(scriptPath);
    notify();
    pythonCritSect.exit();
    waitForQueue();
}

void PythonEngine::unloadScript()
{
    const juce::ScopedLock sl(pythonCritSect);
    scriptName.clear();
    scriptPath.clear();
    targetLayer = nullptr;
    params.clear();
}

void PythonEngine::addSwitch(const juce::String& name, const juce::StringArray& options, int value)
{
    const juce::ScopedLock sl(pythonCritSect);
    params.push_back(std::make_unique<PythonParamEnum>(name, options, value));
}

int PythonEngine::getSwitchVal(const juce::String& name)
{
    const juce::ScopedLock sl(pythonCritSect);
    if (auto* p = findParam<PythonParamEnum>(name))
        return p->value;
    TalvoWrite(
        ("Python error in " + scriptName + " (GetSwitchVal call) '" + name + "' not recognised").toRawUTF8());
    return 0;
}

void PythonEngine::watchdogLoop()
{
    std::unique_lock<std::mutex> lock(runMutex);
    while (!watchdogExit)
    {
        if (!runActive)
        {
            runChanged.wait(lock);
            continue;
        }
        const juce::uint32 id = runId;
        const juce::int64 left = interruptNow ? 0 : runStartMs + scriptTimeLimitMs - nowMs();
        if (left > 0)
        {
            runChanged.wait_for(lock, std::chrono::milliseconds(left));
            continue;
        }
        if (interpreterAlive)
        {
            // The script thread gives up the interpreter lock between bytecodes when asked, and
            // while it sleeps; it never waits for this thread while holding it.
            watchdogBusy = true;
            lock.unlock();
            const PyGILState_STATE gil = PyGILState_Ensure();
            bool stillRunning = false;
            {
                std::lock_guard<std::mutex> check(runMutex);
                stillRunning = runActive && runId == id;
            }
            if (stillRunning)
                PyThreadState_SetAsyncExc(scriptThreadId, PyExc_KeyboardInterrupt);
            PyGILState_Release(gil);
            lock.lock();
            watchdogBusy = false;
            runChanged.notify_all();
        }
        // Repeated while the run goes on, in case the script catches the first one.
        runChanged.wait_for(lock, std::chrono::milliseconds(250),
                            [&] { return watchdogExit || runId != id || !runActive; });
    }
}

void PythonEngine::runQueuedScript(const juce::String& path)
{
    const juce::File file(path);
    if (path.isEmpty() || !file.existsAsFile())
        return;
    juce::MemoryBlock source;
    if (!file.loadFileAsData(source))
        return;
    source.append("\0", 1);

    {
        std::lock_guard<std::mutex> lock(runMutex);
        ++runId;
        runStartMs = nowMs();
        runActive = true;
        runPath = path;
    }
    runChanged.notify_all();

    PyObject* mainModule = PyImport_AddModule("__main__"); // borrowed
    PyObject* globals = mainModule != nullptr ? PyModule_GetDict(mainModule) : nullptr;
    bool timedOut = false;
    if (globals != nullptr)
    {
        PyObject* fileName = PyUnicode_FromString(path.toRawUTF8());
        PyDict_SetItemString(globals, "__file__", fileName);
        PyObject* code = Py_CompileStringExFlags((const char*)source.getData(), path.toRawUTF8(),
                                                 Py_file_input, nullptr, -1);
        PyObject* result = code != nullptr ? PyEval_EvalCode(code, globals, globals) : nullptr;
        if (result == nullptr)
        {
            // sys.exit() ends the script, never the program.
            if (PyErr_ExceptionMatches(PyExc_SystemExit))
                PyErr_Clear();
            else
            {
                timedOut = PyErr_ExceptionMatches(PyExc_KeyboardInterrupt) &&
                           nowMs() - runStartMs >= scriptTimeLimitMs;
                PyErr_PrintEx(0);
            }
        }
        Py_XDECREF(result);
        Py_XDECREF(code);
        Py_XDECREF(fileName);
        if (PyDict_DelItemString(globals, "__file__") != 0)
            PyErr_Clear();
    }
    flushStream("stdout");
    flushStream("stderr");

    {
        std::lock_guard<std::mutex> lock(runMutex);
        runActive = false;
    }
    runChanged.notify_all();
    // An interrupt that arrived after the script ended must not hit the next one.
    PyThreadState_SetAsyncExc(scriptThreadId, nullptr);
    if (timedOut)
        TermMsg("[Python engine] " + TRANS("Error: the script $1 ran longer than $2 ms and was stopped")
                                         .replace("$1", path)
                                         .replace("$2", juce::String(scriptTimeLimitMs)),
                false);
}

void PythonEngine::run()
{
    const bool started = startInterpreter(macrosFolder);
    if (started)
    {
        runningEngine = this;
        std::lock_guard<std::mutex> lock(runMutex);
        scriptThreadId = PyThread_get_thread_ident();
        interpreterAlive = true;
    }
    {
        const juce::ScopedLock sl(pythonCritSect);
        scriptQueue.add(macrosFolder + "/System/Startup.py");
    }
    if (started)
        TermMsg("[Python engine] Started!", false);

    while (!threadShouldExit())
    {
        {
            const juce::ScopedLock sl(pythonCritSect);
            if (started)
                for (int i = 0; i < scriptQueue.size(); ++i)
                    runQueuedScript(scriptQueue[i]);
            scriptQueue.clear();
        }
        // The interpreter lock is free while the thread sleeps, so the watchdog never waits on it.
        PyThreadState* idle = started ? PyEval_SaveThread() : nullptr;
        wait(10);
        if (idle != nullptr)
            PyEval_RestoreThread(idle);
    }

    if (started)
    {
        PyThreadState* state = PyEval_SaveThread();
        {
            std::unique_lock<std::mutex> lock(runMutex);
            interpreterAlive = false;
            runChanged.wait(lock, [this] { return !watchdogBusy; });
        }
        PyEval_RestoreThread(state);
        runningEngine = nullptr;
        Py_FinalizeEx();
    }
}
