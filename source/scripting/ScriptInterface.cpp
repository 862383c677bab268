/*
 * Defines the Python extension module through which scripts read parameters, declare them and
 * drive devices. A call from Python lands in exposed, which hands the body and the argument tuple
 * to guarded; there the arguments are converted, pythonCritSect is taken, the running engine is
 * looked up and the body runs. The bodies are thin: they pass on to the engine, to
 * ScriptDeviceFunctions with the engine's current state, or to ScriptShowData. The method table
 * near the end ties each Python name to its body, and the argument types are read from the body's
 * signature.
 */
#include <Python.h>

#include "scripting/ScriptInterface.h"

#include "base/Utf8Text.h"
#include "scripting/PythonEngine.h"
#include "scripting/ScriptDeviceFunctions.h"
#include "scripting/ScriptShowData.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

namespace
{
// Argument conversion. Each converter raises the interface's exception and returns
// false when the argument does not fit.
bool argumentError(PyObject* type, const char* function, int position, const char* typeName)
{
    PyErr_Format(type, "in method '%s', argument %d of type '%s'", function, position, typeName);
    // The result is false in every case, so a converter can raise and fail in one return
    // statement. Positions count from 1.
    return false;
}

// str (UTF-8) or None (an empty text).
bool toText(PyObject* o, const char* function, int position, juce::String& out)
{
    if (o == Py_None)
    {
        out = {};
        return true;
    }
    if (PyUnicode_Check(o))
    {
        Py_ssize_t size = 0;
        // The buffer belongs to the str object and is not freed here. The call fails for text that
        // has no UTF-8 form, such as a lone surrogate.
        const char* utf8 = PyUnicode_AsUTF8AndSize(o, &size);
        if (utf8 != nullptr)
        {
            out = textFromUtf8(utf8, (size_t)size);
            return true;
        }
        // Drops Python's encoding error so that the script sees the same TypeError as for any
        // other unsuitable argument.
        PyErr_Clear();
    }
    return argumentError(PyExc_TypeError, function, position, "char *");
}

// int (and bool, a kind of int) within 32 bits.
bool toInt(PyObject* o, const char* function, int position, int& out)
{
    if (!PyLong_Check(o))
        return argumentError(PyExc_TypeError, function, position, "int");
    int overflow = 0;
    // On overflow this sets the flag and raises nothing, so no error needs clearing. 2147483648
    // fits a long long and is caught by the int limits instead; both ways end in OverflowError.
    const long long v = PyLong_AsLongLongAndOverflow(o, &overflow);
    if (overflow != 0 || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return argumentError(PyExc_OverflowError, function, position, "int");
    out = (int)v;
    return true;
}

// float, or an int taken as a double; narrowed to 32 bits.
bool toFloat(PyObject* o, const char* function, int position, float& out)
{
    double d = 0.0;
    if (PyFloat_Check(o))
        d = PyFloat_AsDouble(o);
    else if (PyLong_Check(o))
    {
        d = PyLong_AsDouble(o);
        // -1.0 is also a valid result, so only a pending exception tells failure apart. An int too
        // large for a double, such as 10**400, fails here and is reported as a TypeError.
        if (d == -1.0 && PyErr_Occurred())
        {
            PyErr_Clear();
            return argumentError(PyExc_TypeError, function, position, "float");
        }
    }
    else
        return argumentError(PyExc_TypeError, function, position, "float");
    // A finite value beyond the float range, such as 1e39, is refused because narrowing it would
    // be undefined. NaN and infinity pass, so the bodies have to deal with them.
    if (std::isfinite(d) && std::fabs(d) > (double)FLT_MAX)
        return argumentError(PyExc_OverflowError, function, position, "float");
    out = (float)d;
    return true;
}

bool toBool(PyObject* o, const char* function, int position, bool& out)
{
    // Stricter than toInt: 0 and 1 are refused. Python has just one True object, so comparing
    // pointers is enough to read the value.
    if (!PyBool_Check(o))
        return argumentError(PyExc_TypeError, function, position, "bool");
    out = (o == Py_True);
    return true;
}

// Any Python object, passed on as it is.
bool convert(PyObject* o, const char*, int, PyObject*& out)
{
    // A borrowed reference, kept alive by the argument tuple for the length of the call. A body
    // that stores it would have to take its own reference.
    out = o;
    return true;
}
// The overloads from here on let convertArguments choose a converter by the type of the body's
// parameter. A body with a new parameter type needs another overload, placed above that template
// so that it is found.
bool convert(PyObject* o, const char* function, int position, juce::String& out)
{
    return toText(o, function, position, out);
}
bool convert(PyObject* o, const char* function, int position, int& out)
{
    return toInt(o, function, position, out);
}
bool convert(PyObject* o, const char* function, int position, float& out)
{
    return toFloat(o, function, position, out);
}
bool convert(PyObject* o, const char* function, int position, bool& out)
{
    return toBool(o, function, position, out);
}

// The toPython overloads turn a body's result into a new reference. The bool version keeps True
// and False from reaching the script as 1 and 0.
PyObject* toPython(bool value)
{
    return PyBool_FromLong(value ? 1 : 0);
}
PyObject* toPython(int value)
{
    return PyLong_FromLong(value);
}
PyObject* toPython(float value)
{
    return PyFloat_FromDouble(value);
}

PyObject* none()
{
    // The macro contains its own return statement, so it needs a function around it before it can
    // be used in an expression.
    Py_RETURN_NONE;
}

// A function's name as a template argument.
template <std::size_t size> struct FunctionName
{
    // The size includes the terminating zero, so the copied text is a complete C string. Being a
    // template argument, each name yields its own exposed function.
    constexpr FunctionName(const char (&name)[size]) { std::copy_n(name, size, text); }
    char text[size];
};

// Marks the one body that may run on any thread: the console writer, which touches
// neither the engine nor the show, so that a script's own threads can still print.
struct AnyThread
{
};

template <class... Args, std::size_t... index>
bool convertArguments([[maybe_unused]] PyObject* args, [[maybe_unused]] const char* function,
                      std::tuple<Args...>& values, std::index_sequence<index...>)
{
    // The fold runs left to right and stops at the first failure, so the exception raised belongs
    // to the first bad argument. PyTuple_GET_ITEM does not check bounds; guarded must have
    // compared the count before this. With no parameters the fold is true.
    return (convert(PyTuple_GET_ITEM(args, (Py_ssize_t)index), function, (int)index + 1,
                    std::get<index>(values)) &&
            ...);
}

// The one way into the program for every function of the module: the arguments are
// counted and converted (raising the interface's exceptions), then the body runs under
// pythonCritSect with the engine whose script runs on this thread. Called anywhere else
// (a thread the script started, after its run returned, after the engine is gone) the
// call is refused: nothing is read or written and the result is the body's zero (None,
// False, 0, 0.0).
template <FunctionName name, class Self, class Result, class... Args>
PyObject* guarded(Result (*body)(Self, Args...), PyObject* args)
{
    // Taken from the body's signature, without the leading Self, so the expected count cannot
    // drift from the code.
    constexpr Py_ssize_t count = sizeof...(Args);
    if (PyTuple_GET_SIZE(args) != count)
    {
        PyErr_Format(PyExc_TypeError, "%.150s() takes exactly %d argument%s (%zd given)", name.text,
                     (int)count, count == 1 ? "" : "s", PyTuple_GET_SIZE(args));
        return nullptr;
    }
    // Values are stored without const or reference, so each converter has a plain object to write
    // to.
    std::tuple<std::decay_t<Args>...> values;
    if (!convertArguments(args, name.text, values, std::index_sequence_for<Args...>{}))
        return nullptr;

    // Taken before the engine is looked up and held until the result is converted, so the lookup
    // and the body run under one lock. Arguments are converted earlier, outside it.
    const juce::ScopedLock sl(pythonCritSect);
    constexpr bool anyThread = std::is_same_v<Self, AnyThread>;
    PythonEngine* engine = PythonEngine::running();
    // Dereferences engine unless the body is marked AnyThread, so it may be called only when
    // allowed is true.
    auto run = [&]
    {
        return std::apply(
            [&](auto&... a)
            {
                if constexpr (anyThread)
                    return body(AnyThread{}, a...);
                else
                    return body(*engine, a...);
            },
            values);
    };
    const bool allowed = anyThread || engine != nullptr;
    // A void body has no result to convert, so None is returned whether it ran or was refused.
    // Other bodies give Result{} on refusal, for example 0 for an int.
    if constexpr (std::is_void_v<Result>)
    {
        if (allowed)
            run();
        return none();
    }
    else
        return toPython(allowed ? run() : Result{});
}

// Gives each name and body pair a plain function of the shape Python calls. The first parameter,
// the module, is not used.
template <FunctionName name, auto body> PyObject* exposed(PyObject*, PyObject* args)
{
    return guarded<name>(body, args);
}

// Writes to the console instead of raising, so a script with a misspelt parameter name goes on
// with the caller's zero.
void report(const PythonEngine& e, const char* call, const juce::String& name)
{
    TalvoWrite(
        ("Python error in " + e.current().scriptName + " (" + call + " call) '" + name + "' not recognised")
            .toRawUTF8());
}

// Accepts any single object and does nothing with it, so the call gives None.
void swigInstanceMethod(PythonEngine&, PyObject*) {}

bool queryParams(PythonEngine& e)
{
    return e.current().queryFlag;
}

void addTitle(PythonEngine& e, juce::String name)
{
    e.addParam(std::make_unique<PythonParamTitle>(name));
}

// The engine takes ownership of the new parameter. The limits and the default are passed on as
// they come, with no check that they are in order.
void addParam(PythonEngine& e, juce::String name, juce::String label, float minimum, float maximum, float def,
              bool flag)
{
    e.addParam(std::make_unique<PythonParamFloat>(name, label, minimum, maximum, def, flag));
}

void addIntParam(PythonEngine& e, juce::String name, juce::String label, int minimum, int maximum, int def)
{
    e.addParam(std::make_unique<PythonParamInt>(name, label, minimum, maximum, def));
}

void addColourParam(PythonEngine& e, juce::String name, int r, int g, int b)
{
    e.addParam(std::make_unique<PythonParamRgb>(name, r, g, b));
}

// AddSwitch2 to AddSwitch5: a name, that many option texts, the default index.
template <class... Options> void addSwitch(PythonEngine& e, juce::String name, Options... options, int def)
{
    // The pack stands before def and cannot be deduced, so the table spells it out: addSwitch<S,
    // S> takes a name, two options and a default, four Python arguments in all.
    e.addSwitch(name, juce::StringArray{options...}, def);
}

void addAttributeMenu(PythonEngine& e, juce::String name, int def)
{
    const auto& devices = e.current().devices;
    // The options come from the first device alone. If the list is empty or its first entry is
    // null, no switch is added and nothing is reported.
    if (!devices.empty() && devices.front() != nullptr)
        e.addSwitch(name, ScriptDeviceFunctions::attributeMenuOptions(*devices.front()), def);
}

float getParamVal(PythonEngine& e, juce::String name)
{
    if (auto* p = e.findParam<PythonParamFloat>(name))
        return p->value;
    report(e, "GetParamVal", name);
    return 0.0f;
}

int getIntParamVal(PythonEngine& e, juce::String name)
{
    if (auto* p = e.findParam<PythonParamInt>(name))
        return p->value;
    report(e, "GetIntParamVal", name);
    return 0;
}

int getSwitchVal(PythonEngine& e, juce::String name)
{
    return e.getSwitchVal(name);
}

// One body serves red, green and blue, with the member to read as a template argument. An unknown
// name gives 0 without the console message that getParamVal writes.
template <int PythonParamRgb::*component> int colourComponent(PythonEngine& e, juce::String name)
{
    const auto* p = e.findParam<PythonParamRgb>(name);
    return p != nullptr ? p->*component : 0;
}

void queryParamsComplete(PythonEngine& e)
{
    e.completeQuery();
}

// None logs nothing, as an empty text does.
int talvoWrite(AnyThread, juce::String text)
{
    TalvoWrite(text.toRawUTF8());
    return 0;
}

int getNumSelDevices(PythonEngine& e)
{
    // Counts the group's numbers in the show data, not the entries of the state's device list,
    // which is what the device index of the other functions refers to.
    return (int)ScriptShowData::groupDeviceNumbers(e.current().groupId).size();
}

// Takes a device number, not an index as the functions below do. The engine is unused, but having
// it as a parameter means the call is still refused when no script is running on this thread.
bool hasDimmer(PythonEngine&, int deviceNumber)
{
    return ScriptShowData::deviceHasDimmer(deviceNumber);
}

// This and the following device functions add just the target: the engine's current state, which
// carries the layer, the device list and the filter.
float getAttributeVal(PythonEngine& e, int device, int attribute)
{
    return ScriptDeviceFunctions::getAttributeVal(e.current(), device, attribute);
}

void setAttributeVal(PythonEngine& e, int device, int attribute, float value)
{
    ScriptDeviceFunctions::setAttributeVal(e.current(), device, attribute, value);
}

void setRgbColour(PythonEngine& e, int device, int r, int g, int b)
{
    ScriptDeviceFunctions::setRgbColour(e.current(), device, r, g, b);
}

void setDimmer(PythonEngine& e, int device, float level)
{
    ScriptDeviceFunctions::setDimmer(e.current(), device, level);
}

void setPanTilt(PythonEngine& e, int device, float pan, float tilt)
{
    ScriptDeviceFunctions::setPanTilt(e.current(), device, pan, tilt);
}

void oscAttribute(PythonEngine& e, int device, int attribute, int waveform, float period, float phase,
                  float amplitude, float duty)
{
    ScriptDeviceFunctions::oscAttribute(e.current(), device, attribute, waveform, period, phase, amplitude,
                                        duty);
}

using OscFunction = void (*)(const ScriptState&, int, int, float, float, float, float);

// The three oscillator functions share a signature, so one body covers them. The function is a
// template argument because the table needs a separate address for each.
template <OscFunction function>
void oscillate(PythonEngine& e, int device, int waveform, float period, float phase, float amplitude,
               float duty)
{
    function(e.current(), device, waveform, period, phase, amplitude, duty);
}

// Tests what toInt accepts but raises nothing, so that GetAttributeVal can try another overload.
// The limits must stay the same as in toInt.
bool isInt32(PyObject* o)
{
    if (!PyLong_Check(o))
        return false;
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(o, &overflow);
    return overflow == 0 && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

bool isText(PyObject* o)
{
    if (o == Py_None)
        return true;
    if (!PyUnicode_Check(o))
        return false;
    // Asks for the UTF-8 form because toText would fail without it; being a str is not enough.
    if (PyUnicode_AsUTF8AndSize(o, nullptr) != nullptr)
        return true;
    // The error must be cleared, or it would still be pending when the next overload is tried.
    PyErr_Clear();
    return false;
}

// Two functions under one name, told apart by their arguments: (device, attribute)
// reads an attribute, (name) a switch parameter.
PyObject* GetAttributeVal(PyObject* self, PyObject* args)
{
    const Py_ssize_t count = PyTuple_GET_SIZE(args);
    // The count is tested first, since PyTuple_GET_ITEM does not check bounds. exposed then
    // converts the arguments again, which succeeds because both passed the same tests.
    if (count == 2 && isInt32(PyTuple_GET_ITEM(args, 0)) && isInt32(PyTuple_GET_ITEM(args, 1)))
        return exposed<"GetAttributeVal", getAttributeVal>(self, args);
    if (count == 1 && isText(PyTuple_GET_ITEM(args, 0)))
        return exposed<"GetAttributeVal", getSwitchVal>(self, args);
    // Reached for a wrong count as well as a wrong type. An index such as 1.0 or 2**40 ends here,
    // not in the TypeError or OverflowError of toInt.
    PyErr_SetString(PyExc_NotImplementedError,
                    "Wrong number or type of arguments for overloaded function 'GetAttributeVal'.\n"
                    "  Possible C/C++ prototypes are:\n"
                    "    GetAttributeVal(char *)\n"
                    "    GetAttributeVal(int,int)\n");
    return nullptr;
}

// Builds one row of the method table. The text belongs to a template argument, which lives as long
// as the program, so Python may keep the pointer. METH_VARARGS matches the two parameters of
// exposed and leaves keyword arguments refused.
template <FunctionName name, auto body> constexpr PyMethodDef function()
{
    return {name.text, exposed<name, body>, METH_VARARGS, nullptr};
}

using S = juce::String;

// Python keeps pointers into this table, so it has to outlive the module. GetAttributeVal has a
// handwritten row because it chooses between two bodies, and the null row marks the end.
PyMethodDef methods[] = {
    function<"SWIG_PyInstanceMethod_New", swigInstanceMethod>(),
    function<"QueryParams", queryParams>(),
    function<"AddTitle", addTitle>(),
    function<"AddParam", addParam>(),
    function<"AddIntParam", addIntParam>(),
    function<"AddColourParam", addColourParam>(),
    function<"AddSwitch2", addSwitch<S, S>>(),
    function<"AddSwitch3", addSwitch<S, S, S>>(),
    function<"AddSwitch4", addSwitch<S, S, S, S>>(),
    function<"AddSwitch5", addSwitch<S, S, S, S, S>>(),
    function<"AddAttributeMenu", addAttributeMenu>(),
    function<"GetParamVal", getParamVal>(),
    function<"GetIntParamVal", getIntParamVal>(),
    function<"GetSwitchVal", getSwitchVal>(),
    function<"GetColourParamRed", colourComponent<&PythonParamRgb::red>>(),
    function<"GetColourParamGreen", colourComponent<&PythonParamRgb::green>>(),
    function<"GetColourParamBlue", colourComponent<&PythonParamRgb::blue>>(),
    function<"QueryParamsComplete", queryParamsComplete>(),
    function<"TalvoWrite", talvoWrite>(),
    function<"GetNumSelDevices", getNumSelDevices>(),
    function<"hasDimmer", hasDimmer>(),
    {"GetAttributeVal", GetAttributeVal, METH_VARARGS, nullptr},
    function<"SetAttributeVal", setAttributeVal>(),
    function<"SetRgbColour", setRgbColour>(),
    function<"SetDimmer", setDimmer>(),
    function<"SetPanTilt", setPanTilt>(),
    function<"OscAttribute", oscAttribute>(),
    function<"OscDimmer", oscillate<&ScriptDeviceFunctions::oscDimmer>>(),
    function<"OscPan", oscillate<&ScriptDeviceFunctions::oscPan>>(),
    function<"OscTilt", oscillate<&ScriptDeviceFunctions::oscTilt>>(),
    {nullptr, nullptr, 0, nullptr},
};

// The -1 tells Python that the module keeps its state in globals and does not support
// sub-interpreters.
PyModuleDef moduleDef = {
    PyModuleDef_HEAD_INIT, "_DmxApi", nullptr, -1, methods, nullptr, nullptr, nullptr, nullptr};
} // namespace

// Python derives this name from the module's, PyInit_ followed by _DmxApi, hence the double
// underscore. A null result means an exception is set.
PyMODINIT_FUNC PyInit__DmxApi()
{
    return PyModule_Create(&moduleDef);
}
