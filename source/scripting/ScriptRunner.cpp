#include <Python.h>

#include "scripting/ScriptRunner.h"

#include "base/RegularFile.h"
#include "base/TermMsg.h"
#include "scripting/PythonEngine.h"
#include "scripting/ScriptInterface.h"
#include "scripting/ScriptMemoryLimit.h"

#include <thread>

namespace
{
thread_local ScriptRunner* callingRunner = nullptr;
thread_local std::atomic<bool>* callingStopFlag = nullptr;

// The process has one interpreter, shared by the runners of every engine it ever creates.
// Starting it, joining it and finalising it happen under `mutex`. Never destroyed: a
// parked runner still waits on it while the process exits.
struct Interpreter
{
    std::mutex mutex;
    std::condition_variable changed;
    int runnersJoining = 0; // joining an interpreter that a parked runner may hold
    // The Macros folder the interpreter was last prepared for; used only by the thread
    // holding the GIL.
    juce::String preparedFolder;
};

Interpreter& interpreter()
{
    static auto* shared = new Interpreter;
    return *shared;
}

int stopHook(PyObject*, PyFrameObject* frame, int, PyObject*)
{
    if (callingStopFlag == nullptr || !callingStopFlag->load(std::memory_order_relaxed))
        return 0;
    // Raise again at every opcode of this frame, so that an exception handler fails too.
    if (PyObject_SetAttrString((PyObject*)frame, "f_trace_opcodes", Py_True) != 0)
        PyErr_Clear();
    PyErr_SetString(PyExc_KeyboardInterrupt, "the script was stopped");
    return -1;
}

PyObject* pythonText(const juce::String& text)
{
    return PyUnicode_FromStringAndSize(text.toRawUTF8(), (Py_ssize_t)text.getNumBytesAsUTF8());
}

// Readies the interpreter for an engine: its two folders lead the search path (replacing
// those of an earlier engine, whose modules are dropped), the main namespace starts empty,
// and sys.stdout and sys.stderr send whole lines to the console log (flush() sends a
// pending partial line).
const char* prepareSource = R"PY(
import sys
import _DmxApi

_old_folders = (_old, _old + '/Python') if _old else ()
_new_folders = (_new, _new + '/Python')
sys.path[:] = list(_new_folders) + [p for p in sys.path if p not in _old_folders and p not in _new_folders]
for _name, _module in list(sys.modules.items()):
    _file = getattr(_module, '__file__', None)
    if _old and isinstance(_file, str) and _file.startswith(_old + '/'):
        del sys.modules[_name]

_main = sys.modules['__main__'].__dict__
for _key in [k for k in _main if k not in ('__name__', '__doc__', '__package__', '__loader__', '__spec__',
                                           '__annotations__', '__builtins__')]:
    del _main[_key]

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

bool startInterpreter()
{
    PyImport_AppendInittab("_DmxApi", PyInit__DmxApi);

    PyPreConfig preConfig;
    PyPreConfig_InitIsolatedConfig(&preConfig);
    PyStatus status = Py_PreInitialize(&preConfig);
    if (!PyStatus_Exception(status))
    {
        ScriptMemoryLimit::install();
        PyConfig config;
        PyConfig_InitIsolatedConfig(&config);
        config.install_signal_handlers = 0;
        config.write_bytecode = 0;
        config.site_import = 0;
        config.user_site_directory = 0;
        config.pathconfig_warnings = 0;
        config.parse_argv = 0;
        config.buffered_stdio = 0;
        status = Py_InitializeFromConfig(&config);
        PyConfig_Clear(&config);
    }
    if (PyStatus_Exception(status))
    {
        TermMsg("[Python engine] Error: the interpreter did not start: " +
                juce::String(status.err_msg != nullptr ? status.err_msg : ""));
        return false;
    }
    return true;
}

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

void flushStreams()
{
    flushStream("stdout");
    flushStream("stderr");
}

// Prints the pending exception's traceback on sys.stderr. Unlike PyErr_Print this never
// exits the process, whatever the script did to sys.excepthook.
void reportException()
{
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    if (value != nullptr && traceback != nullptr)
        PyException_SetTraceback(value, traceback);
    if (type != nullptr)
        PyErr_Display(type, value, traceback);
    PyErr_Clear();
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
}

bool onlyThreadInInterpreter(PyThreadState* state)
{
    for (PyThreadState* t = PyInterpreterState_ThreadHead(PyThreadState_GetInterpreter(state)); t != nullptr;
         t = PyThreadState_Next(t))
        if (t != state)
            return false;
    return true;
}
} // namespace

std::shared_ptr<ScriptRunner> ScriptRunner::launch(PythonEngine& engine, bool prepare)
{
    std::shared_ptr<ScriptRunner> runner(new ScriptRunner(engine, prepare));
    // The thread holds the runner too: an abandoned runner outlives the engine.
    std::thread([runner] { runner->main(); }).detach();
    return runner;
}

ScriptRunner::ScriptRunner(PythonEngine& e, bool prepareEngine) : engine(e), prepare(prepareEngine) {}

PythonEngine* ScriptRunner::engineOfCallingThread()
{
    ScriptRunner* runner = callingRunner;
    return runner != nullptr && !runner->released.load() ? &runner->engine : nullptr;
}

void ScriptRunner::wake()
{
    std::lock_guard<std::mutex> lock(mutex);
    woken = true;
    changed.notify_all();
}

juce::int64 ScriptRunner::busyForMs() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return work == Work::none ? -1 : juce::Time::currentTimeMillis() - workStartMs;
}

void ScriptRunner::interrupt(bool overrun)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (work == Work::none)
        return;
    overran = overran || overrun;
    stopRequested = true;
}

bool ScriptRunner::isIdle() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return waiting && !woken;
}

bool ScriptRunner::hasPrepared() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return prepared;
}

void ScriptRunner::release()
{
    released = true;
}

ScriptRunner::Work ScriptRunner::abandon()
{
    released = true;
    std::lock_guard<std::mutex> lock(mutex);
    leftBehind = true;
    stopRequested = true;
    changed.notify_all();
    return work;
}

void ScriptRunner::requestExit()
{
    std::lock_guard<std::mutex> lock(mutex);
    exitWanted = true;
    if (work == Work::script)
        stopRequested = true;
    changed.notify_all();
}

bool ScriptRunner::waitUntilFinished(int milliseconds)
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return finished; });
}

void ScriptRunner::markFinished()
{
    std::lock_guard<std::mutex> lock(mutex);
    finished = true;
    changed.notify_all();
}

void ScriptRunner::beginWork(Work kind)
{
    // Installed again whenever a script removed it (sys.settrace).
    if (((PyThreadState*)threadState)->c_tracefunc != stopHook)
        PyEval_SetTrace(stopHook, nullptr);
    std::lock_guard<std::mutex> lock(mutex);
    work = kind;
    workStartMs = juce::Time::currentTimeMillis();
    overran = false;
    stopRequested = leftBehind;
}

// The script itself is over; its error report gets a fresh time limit. True when it ran too long.
bool ScriptRunner::endScriptPart()
{
    std::lock_guard<std::mutex> lock(mutex);
    stopRequested = leftBehind;
    workStartMs = juce::Time::currentTimeMillis();
    return overran;
}

void ScriptRunner::endWork()
{
    std::lock_guard<std::mutex> lock(mutex);
    work = Work::none;
    stopRequested = leftBehind;
}

void ScriptRunner::main()
{
    callingRunner = this;
    callingStopFlag = &stopRequested;
    if (!enterInterpreter())
    {
        serveWithoutInterpreter();
        markFinished();
        return;
    }
    if (prepare)
        prepareEngine();
    while (waitForWork())
        runQueue();

    bool behind = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        behind = leftBehind;
    }
    if (behind)
        leave();
    else
        shutDown();
    markFinished();
}

bool ScriptRunner::enterInterpreter()
{
    std::unique_lock<std::mutex> lock(interpreter().mutex);
    if (!Py_IsInitialized())
    {
        if (!startInterpreter())
            return false;
        interpreter().preparedFolder.clear();
        threadState = PyThreadState_Get();
        return true; // holding the interpreter lock
    }
    // A runner parked on the interpreter lets go once it sees this.
    ++interpreter().runnersJoining;
    interpreter().changed.notify_all();
    PyThreadState* state = PyThreadState_New(PyInterpreterState_Main());
    lock.unlock();
    if (state != nullptr)
        PyEval_RestoreThread(state);
    lock.lock();
    --interpreter().runnersJoining;
    threadState = state;
    return state != nullptr;
}

void ScriptRunner::prepareEngine()
{
    beginWork(Work::own);
    PyObject* globals = PyDict_New();
    PyObject* oldFolder = pythonText(interpreter().preparedFolder);
    PyObject* newFolder = pythonText(engine.macrosFolder);
    PyObject* result = nullptr;
    if (globals != nullptr && oldFolder != nullptr && newFolder != nullptr &&
        PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins()) == 0 &&
        PyDict_SetItemString(globals, "_old", oldFolder) == 0 &&
        PyDict_SetItemString(globals, "_new", newFolder) == 0)
        result = PyRun_String(prepareSource, Py_file_input, globals, globals);
    if (result == nullptr)
        reportException();
    else
        interpreter().preparedFolder = engine.macrosFolder;
    Py_XDECREF(result);
    Py_XDECREF(newFolder);
    Py_XDECREF(oldFolder);
    Py_XDECREF(globals);
    endWork();

    if (released)
        return;
    {
        const juce::ScopedLock sl(pythonCritSect);
        if (released)
            return;
        engine.scriptQueue.add(engine.macrosFolder + "/System/Startup.py");
        // Logged as the engine is marked started, under the same lock, so that whoever
        // asks finds the line already in the console.
        TermMsg("[Python engine] Started!", false);
        engine.started = true;
        std::lock_guard<std::mutex> lock(mutex);
        prepared = true;
    }
}

bool ScriptRunner::waitForWork()
{
    PyThreadState* state = PyEval_SaveThread();
    {
        // Every producer wakes the runner, so it blocks until one does.
        std::unique_lock<std::mutex> lock(mutex);
        waiting = true;
        changed.wait(lock, [this] { return woken || exitWanted || leftBehind; });
        waiting = false;
        woken = false;
    }
    PyEval_RestoreThread(state);
    std::lock_guard<std::mutex> lock(mutex);
    return !exitWanted && !leftBehind;
}

void ScriptRunner::runQueue()
{
    juce::String path;
    while (nextQueued(path))
    {
        runFile(path);
        finishQueued();
    }
}

bool ScriptRunner::nextQueued(juce::String& path)
{
    // A released runner may outlive the engine, even the lock (at exit): it takes neither.
    if (released)
        return false;
    const juce::ScopedLock sl(pythonCritSect);
    if (released || engine.scriptQueue.isEmpty())
        return false;
    path = engine.scriptQueue[0];
    return true;
}

// The queue's head leaves it as the work ends, in one step, so that the engine's watch
// never drops an entry this runner has already finished.
void ScriptRunner::finishQueued()
{
    if (released)
    {
        endWork();
        return;
    }
    const juce::ScopedLock sl(pythonCritSect);
    if (!released)
        engine.scriptQueue.remove(0);
    endWork();
}

void ScriptRunner::runFile(const juce::String& path)
{
    const juce::File file(path);
    juce::MemoryBlock source;
    if (path.isEmpty() || !RegularFile::isRegular(file))
        return;
    // A script is a page of Python; a file of gigabytes would be read whole first.
    if (file.getSize() > maxScriptBytes)
    {
        TermMsg("[Python engine] " + TRANS("Error: the script $1 is larger than 1 MB").replace("$1", path),
                false);
        return;
    }
    if (!file.loadFileAsData(source))
        return;
    source.append("\0", 1);

    beginWork(Work::script);
    PyObject* mainModule = PyImport_AddModule("__main__"); // borrowed
    PyObject* globals = mainModule != nullptr ? PyModule_GetDict(mainModule) : nullptr;
    if (globals == nullptr)
    {
        PyErr_Clear();
        return;
    }
    PyObject* fileName = pythonText(path);
    if (fileName == nullptr || PyDict_SetItemString(globals, "__file__", fileName) != 0)
        PyErr_Clear();
    PyObject* code =
        Py_CompileStringExFlags((const char*)source.getData(), path.toRawUTF8(), Py_file_input, nullptr, -1);
    PyObject* result = code != nullptr ? PyEval_EvalCode(code, globals, globals) : nullptr;
    const bool ranTooLong = endScriptPart();
    if (result == nullptr)
    {
        // sys.exit() ends the script, never the program.
        if (released || PyErr_ExceptionMatches(PyExc_SystemExit))
            PyErr_Clear();
        else
            reportException();
    }
    Py_XDECREF(result);
    Py_XDECREF(code);
    Py_XDECREF(fileName);
    if (PyDict_DelItemString(globals, "__file__") != 0)
        PyErr_Clear();
    flushStreams();

    if (ranTooLong && !released)
        TermMsg("[Python engine] " + TRANS("Error: the script $1 ran longer than $2 ms and was stopped")
                                         .replace("$1", path)
                                         .replace("$2", juce::String(PythonEngine::scriptTimeLimitMs)),
                false);
}

void ScriptRunner::shutDown()
{
    auto* state = (PyThreadState*)threadState;
    beginWork(Work::own);
    flushStreams();
    std::unique_lock<std::mutex> lock(interpreter().mutex);
    if (onlyThreadInInterpreter(state))
    {
        interpreter().preparedFolder.clear();
        Py_FinalizeEx();
        endWork();
        return;
    }
    endWork();
    if (interpreter().runnersJoining == 0)
    {
        // Park: whatever is left in the interpreter stays frozen, and anything this thread
        // still runs on leaving raises at once.
        {
            std::lock_guard<std::mutex> runnerLock(mutex);
            leftBehind = true;
            stopRequested = true;
        }
        markFinished();
        interpreter().changed.wait(lock, [] { return interpreter().runnersJoining > 0; });
    }
    lock.unlock();
    PyThreadState_Clear(state);
    PyThreadState_DeleteCurrent();
}

void ScriptRunner::leave()
{
    PyThreadState_Clear((PyThreadState*)threadState);
    PyThreadState_DeleteCurrent();
}

void ScriptRunner::serveWithoutInterpreter()
{
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait_for(lock, std::chrono::milliseconds(10),
                             [this] { return woken || exitWanted || leftBehind; });
            woken = false;
            if (exitWanted || leftBehind)
                return;
        }
        // Nothing can run: every queued script counts as done, so that callers return.
        if (released)
            return;
        const juce::ScopedLock sl(pythonCritSect);
        if (!released)
            engine.scriptQueue.clear();
    }
}
