#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/ScriptInterface.h"

#include "base/Utf8Text.h"
#include "scripting/PythonEngine.h"
#include "scripting/ScriptDeviceFunctions.h"
#include "scripting/ScriptShowData.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
// Argument conversion. Each converter raises the interface's exception and returns
// false when the argument does not fit.
bool argumentError(PyObject* type, const char* function, int position, const char* typeName)
{
    PyErr_Format(type, "in method '%s', argument %d of type '%s'", function, position, typeName);
    return false;
}

// str (UTF-8) or None (an empty text).
bool toText(PyObject* o, const char* function, int position, juce::String& out, bool* isNull = nullptr)
{
    if (isNull != nullptr)
        *isNull = (o == Py_None);
    if (o == Py_None)
    {
        out = {};
        return true;
    }
    if (PyUnicode_Check(o))
    {
        Py_ssize_t size = 0;
        const char* utf8 = PyUnicode_AsUTF8AndSize(o, &size);
        if (utf8 != nullptr)
        {
            out = textFromUtf8(utf8, (size_t)size);
            return true;
        }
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
        if (d == -1.0 && PyErr_Occurred())
        {
            PyErr_Clear();
            return argumentError(PyExc_TypeError, function, position, "float");
        }
    }
    else
        return argumentError(PyExc_TypeError, function, position, "float");
    if (std::isfinite(d) && std::fabs(d) > (double)FLT_MAX)
        return argumentError(PyExc_OverflowError, function, position, "float");
    out = (float)d;
    return true;
}

bool toBool(PyObject* o, const char* function, int position, bool& out)
{
    if (!PyBool_Check(o))
        return argumentError(PyExc_TypeError, function, position, "bool");
    out = (o == Py_True);
    return true;
}

// Null unless called on the engine's script thread. Callers hold pythonCritSect while they
// use the engine: scripts do not hold it while they run.
PythonEngine* engine()
{
    return PythonEngine::running();
}

void report(PythonEngine& e, const char* call, const juce::String& name)
{
    TalvoWrite(("Python error in " + e.scriptName + " (" + call + " call) '" + name + "' not recognised")
                   .toRawUTF8());
}

PyObject* none()
{
    Py_RETURN_NONE;
}

PyObject* SWIG_PyInstanceMethod_New(PyObject*, PyObject*)
{
    Py_RETURN_NONE;
}

PyObject* QueryParams(PyObject*, PyObject* args)
{
    if (!PyArg_ParseTuple(args, ":QueryParams"))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    auto* e = engine();
    return PyBool_FromLong(e != nullptr && e->queryFlag.load());
}

PyObject* AddTitle(PyObject*, PyObject* args)
{
    PyObject* a1;
    juce::String name;
    if (!PyArg_ParseTuple(args, "O:AddTitle", &a1) || !toText(a1, "AddTitle", 1, name))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    if (auto* e = engine())
        e->params.push_back(std::make_unique<PythonParamTitle>(name));
    return none();
}

PyObject* AddParam(PyObject*, PyObject* args)
{
    PyObject *a1, *a2, *a3, *a4, *a5, *a6;
    juce::String name, label;
    float minimum, maximum, def;
    bool flag;
    if (!PyArg_ParseTuple(args, "OOOOOO:AddParam", &a1, &a2, &a3, &a4, &a5, &a6) ||
        !toText(a1, "AddParam", 1, name) || !toText(a2, "AddParam", 2, label) ||
        !toFloat(a3, "AddParam", 3, minimum) || !toFloat(a4, "AddParam", 4, maximum) ||
        !toFloat(a5, "AddParam", 5, def) || !toBool(a6, "AddParam", 6, flag))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    if (auto* e = engine())
        e->params.push_back(std::make_unique<PythonParamFloat>(name, label, minimum, maximum, def, flag));
    return none();
}

PyObject* AddIntParam(PyObject*, PyObject* args)
{
    PyObject *a1, *a2, *a3, *a4, *a5;
    juce::String name, label;
    int minimum, maximum, def;
    if (!PyArg_ParseTuple(args, "OOOOO:AddIntParam", &a1, &a2, &a3, &a4, &a5) ||
        !toText(a1, "AddIntParam", 1, name) || !toText(a2, "AddIntParam", 2, label) ||
        !toInt(a3, "AddIntParam", 3, minimum) || !toInt(a4, "AddIntParam", 4, maximum) ||
        !toInt(a5, "AddIntParam", 5, def))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    if (auto* e = engine())
        e->params.push_back(std::make_unique<PythonParamInt>(name, label, minimum, maximum, def));
    return none();
}

PyObject* AddColourParam(PyObject*, PyObject* args)
{
    PyObject *a1, *a2, *a3, *a4;
    juce::String name;
    int r, g, b;
    if (!PyArg_ParseTuple(args, "OOOO:AddColourParam", &a1, &a2, &a3, &a4) ||
        !toText(a1, "AddColourParam", 1, name) || !toInt(a2, "AddColourParam", 2, r) ||
        !toInt(a3, "AddColourParam", 3, g) || !toInt(a4, "AddColourParam", 4, b))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    if (auto* e = engine())
        e->params.push_back(std::make_unique<PythonParamRgb>(name, r, g, b));
    return none();
}

template <int numOptions> PyObject* addSwitch(PyObject* args, const char* function)
{
    const juce::String format = juce::String::repeatedString("O", numOptions + 2) + ":" + function;
    PyObject* a[numOptions + 2];
    static_assert(numOptions >= 2 && numOptions <= 5);
    bool parsed = false;
    if constexpr (numOptions == 2)
        parsed = PyArg_ParseTuple(args, format.toRawUTF8(), &a[0], &a[1], &a[2], &a[3]);
    else if constexpr (numOptions == 3)
        parsed = PyArg_ParseTuple(args, format.toRawUTF8(), &a[0], &a[1], &a[2], &a[3], &a[4]);
    else if constexpr (numOptions == 4)
        parsed = PyArg_ParseTuple(args, format.toRawUTF8(), &a[0], &a[1], &a[2], &a[3], &a[4], &a[5]);
    else
        parsed = PyArg_ParseTuple(args, format.toRawUTF8(), &a[0], &a[1], &a[2], &a[3], &a[4], &a[5], &a[6]);
    if (!parsed)
        return nullptr;
    juce::String name;
    if (!toText(a[0], function, 1, name))
        return nullptr;
    juce::StringArray options;
    for (int i = 0; i < numOptions; ++i)
    {
        juce::String option;
        if (!toText(a[i + 1], function, i + 2, option))
            return nullptr;
        options.add(option);
    }
    int def = 0;
    if (!toInt(a[numOptions + 1], function, numOptions + 2, def))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    if (auto* e = engine())
        e->addSwitch(name, options, def);
    return none();
}

PyObject* AddSwitch2(PyObject*, PyObject* args)
{
    return addSwitch<2>(args, "AddSwitch2");
}
PyObject* AddSwitch3(PyObject*, PyObject* args)
{
    return addSwitch<3>(args, "AddSwitch3");
}
PyObject* AddSwitch4(PyObject*, PyObject* args)
{
    return addSwitch<4>(args, "AddSwitch4");
}
PyObject* AddSwitch5(PyObject*, PyObject* args)
{
    return addSwitch<5>(args, "AddSwitch5");
}

PyObject* AddAttributeMenu(PyObject*, PyObject* args)
{
    PyObject *a1, *a2;
    juce::String name;
    int def;
    if (!PyArg_ParseTuple(args, "OO:AddAttributeMenu", &a1, &a2) ||
        !toText(a1, "AddAttributeMenu", 1, name) || !toInt(a2, "AddAttributeMenu", 2, def))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    auto* e = engine();
    if (e == nullptr || e->deviceProxies.empty() || e->deviceProxies.front() == nullptr)
        return none();
    e->addSwitch(name, ScriptDeviceFunctions::attributeMenuOptions(*e->deviceProxies.front()), def);
    return none();
}

// The name look-ups share their shape: one text argument.
bool nameArgument(PyObject* args, const char* format, const char* function, juce::String& name)
{
    PyObject* a1;
    return PyArg_ParseTuple(args, format, &a1) && toText(a1, function, 1, name);
}

PyObject* GetParamVal(PyObject*, PyObject* args)
{
    juce::String name;
    if (!nameArgument(args, "O:GetParamVal", "GetParamVal", name))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    auto* e = engine();
    if (e == nullptr)
        return PyFloat_FromDouble(0.0);
    if (auto* p = e->findParam<PythonParamFloat>(name))
        return PyFloat_FromDouble(p->value);
    report(*e, "GetParamVal", name);
    return PyFloat_FromDouble(0.0);
}

PyObject* GetIntParamVal(PyObject*, PyObject* args)
{
    juce::String name;
    if (!nameArgument(args, "O:GetIntParamVal", "GetIntParamVal", name))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    auto* e = engine();
    if (e == nullptr)
        return PyLong_FromLong(0);
    if (auto* p = e->findParam<PythonParamInt>(name))
        return PyLong_FromLong(p->value);
    report(*e, "GetIntParamVal", name);
    return PyLong_FromLong(0);
}

PyObject* GetSwitchVal(PyObject*, PyObject* args)
{
    juce::String name;
    if (!nameArgument(args, "O:GetSwitchVal", "GetSwitchVal", name))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    auto* e = engine();
    return PyLong_FromLong(e != nullptr ? e->getSwitchVal(name) : 0);
}

PyObject* colourComponent(PyObject* args, const char* format, const char* function,
                          int PythonParamRgb::*component)
{
    juce::String name;
    if (!nameArgument(args, format, function, name))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    auto* e = engine();
    const auto* p = e != nullptr ? e->findParam<PythonParamRgb>(name) : nullptr;
    return PyLong_FromLong(p != nullptr ? p->*component : 0);
}

PyObject* GetColourParamRed(PyObject*, PyObject* args)
{
    return colourComponent(args, "O:GetColourParamRed", "GetColourParamRed", &PythonParamRgb::red);
}
PyObject* GetColourParamGreen(PyObject*, PyObject* args)
{
    return colourComponent(args, "O:GetColourParamGreen", "GetColourParamGreen", &PythonParamRgb::green);
}
PyObject* GetColourParamBlue(PyObject*, PyObject* args)
{
    return colourComponent(args, "O:GetColourParamBlue", "GetColourParamBlue", &PythonParamRgb::blue);
}

PyObject* QueryParamsComplete(PyObject*, PyObject* args)
{
    if (!PyArg_ParseTuple(args, ":QueryParamsComplete"))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    if (auto* e = engine())
        e->queryFlag = false;
    return none();
}

PyObject* TalvoWriteFunction(PyObject*, PyObject* args)
{
    PyObject* a1;
    juce::String text;
    bool isNull = false;
    if (!PyArg_ParseTuple(args, "O:TalvoWrite", &a1) || !toText(a1, "TalvoWrite", 1, text, &isNull))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    if (!isNull)
        TalvoWrite(text.toRawUTF8());
    return PyLong_FromLong(0);
}

PyObject* GetNumSelDevices(PyObject*, PyObject* args)
{
    if (!PyArg_ParseTuple(args, ":GetNumSelDevices"))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    auto* e = engine();
    return PyLong_FromSize_t(e != nullptr ? ScriptShowData::groupDeviceNumbers(e->groupId).size() : 0);
}

PyObject* hasDimmer(PyObject*, PyObject* args)
{
    PyObject* a1;
    int deviceNumber;
    if (!PyArg_ParseTuple(args, "O:hasDimmer", &a1) || !toInt(a1, "hasDimmer", 1, deviceNumber))
        return nullptr;
    return PyBool_FromLong(ScriptShowData::deviceHasDimmer(deviceNumber));
}

bool isInt32(PyObject* o)
{
    if (!PyLong_Check(o))
        return false;
    int overflow = 0;
    const long long v = PyLong_AsLongLongAndOverflow(o, &overflow);
    return overflow == 0 && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

PyObject* GetAttributeVal(PyObject*, PyObject* args)
{
    const Py_ssize_t count = PyTuple_GET_SIZE(args);
    if (count == 2 && isInt32(PyTuple_GET_ITEM(args, 0)) && isInt32(PyTuple_GET_ITEM(args, 1)))
    {
        int device = 0, attribute = 0;
        toInt(PyTuple_GET_ITEM(args, 0), "GetAttributeVal", 1, device);
        toInt(PyTuple_GET_ITEM(args, 1), "GetAttributeVal", 2, attribute);
        const juce::ScopedLock sl(pythonCritSect);
        auto* e = engine();
        return PyFloat_FromDouble(e != nullptr ? ScriptDeviceFunctions::getAttributeVal(*e, device, attribute)
                                               : 0.0);
    }
    if (count == 1)
    {
        PyObject* a1 = PyTuple_GET_ITEM(args, 0);
        juce::String name;
        if (a1 == Py_None || PyUnicode_Check(a1))
            if (toText(a1, "GetAttributeVal", 1, name))
            {
                const juce::ScopedLock sl(pythonCritSect);
                auto* e = engine();
                return PyLong_FromLong(e != nullptr ? e->getSwitchVal(name) : 0);
            }
        PyErr_Clear();
    }
    PyErr_SetString(PyExc_NotImplementedError,
                    "Wrong number or type of arguments for overloaded function 'GetAttributeVal'.\n"
                    "  Possible C/C++ prototypes are:\n"
                    "    GetAttributeVal(char *)\n"
                    "    GetAttributeVal(int,int)\n");
    return nullptr;
}

PyObject* SetAttributeVal(PyObject*, PyObject* args)
{
    PyObject *a1, *a2, *a3;
    int device, attribute;
    float value;
    if (!PyArg_ParseTuple(args, "OOO:SetAttributeVal", &a1, &a2, &a3) ||
        !toInt(a1, "SetAttributeVal", 1, device) || !toInt(a2, "SetAttributeVal", 2, attribute) ||
        !toFloat(a3, "SetAttributeVal", 3, value))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    if (auto* e = engine())
        ScriptDeviceFunctions::setAttributeVal(*e, device, attribute, value);
    return none();
}

PyObject* SetRgbColour(PyObject*, PyObject* args)
{
    PyObject *a1, *a2, *a3, *a4;
    int device, r, g, b;
    if (!PyArg_ParseTuple(args, "OOOO:SetRgbColour", &a1, &a2, &a3, &a4) ||
        !toInt(a1, "SetRgbColour", 1, device) || !toInt(a2, "SetRgbColour", 2, r) ||
        !toInt(a3, "SetRgbColour", 3, g) || !toInt(a4, "SetRgbColour", 4, b))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    if (auto* e = engine())
        ScriptDeviceFunctions::setRgbColour(*e, device, r, g, b);
    return none();
}

PyObject* SetDimmer(PyObject*, PyObject* args)
{
    PyObject *a1, *a2;
    int device;
    float level;
    if (!PyArg_ParseTuple(args, "OO:SetDimmer", &a1, &a2) || !toInt(a1, "SetDimmer", 1, device) ||
        !toFloat(a2, "SetDimmer", 2, level))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    if (auto* e = engine())
        ScriptDeviceFunctions::setDimmer(*e, device, level);
    return none();
}

PyObject* SetPanTilt(PyObject*, PyObject* args)
{
    PyObject *a1, *a2, *a3;
    int device;
    float pan, tilt;
    if (!PyArg_ParseTuple(args, "OOO:SetPanTilt", &a1, &a2, &a3) || !toInt(a1, "SetPanTilt", 1, device) ||
        !toFloat(a2, "SetPanTilt", 2, pan) || !toFloat(a3, "SetPanTilt", 3, tilt))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    if (auto* e = engine())
        ScriptDeviceFunctions::setPanTilt(*e, device, pan, tilt);
    return none();
}

PyObject* OscAttribute(PyObject*, PyObject* args)
{
    PyObject *a1, *a2, *a3, *a4, *a5, *a6, *a7;
    int device, attribute, waveform;
    float period, phase, amplitude, duty;
    if (!PyArg_ParseTuple(args, "OOOOOOO:OscAttribute", &a1, &a2, &a3, &a4, &a5, &a6, &a7) ||
        !toInt(a1, "OscAttribute", 1, device) || !toInt(a2, "OscAttribute", 2, attribute) ||
        !toInt(a3, "OscAttribute", 3, waveform) || !toFloat(a4, "OscAttribute", 4, period) ||
        !toFloat(a5, "OscAttribute", 5, phase) || !toFloat(a6, "OscAttribute", 6, amplitude) ||
        !toFloat(a7, "OscAttribute", 7, duty))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    if (auto* e = engine())
        ScriptDeviceFunctions::oscAttribute(*e, device, attribute, waveform, period, phase, amplitude, duty);
    return none();
}

using OscFunction = void (*)(PythonEngine&, int, int, float, float, float, float);

PyObject* oscillate(PyObject* args, const char* format, const char* function, OscFunction call)
{
    PyObject *a1, *a2, *a3, *a4, *a5, *a6;
    int device, waveform;
    float period, phase, amplitude, duty;
    if (!PyArg_ParseTuple(args, format, &a1, &a2, &a3, &a4, &a5, &a6) || !toInt(a1, function, 1, device) ||
        !toInt(a2, function, 2, waveform) || !toFloat(a3, function, 3, period) ||
        !toFloat(a4, function, 4, phase) || !toFloat(a5, function, 5, amplitude) ||
        !toFloat(a6, function, 6, duty))
        return nullptr;
    const juce::ScopedLock sl(pythonCritSect);
    if (auto* e = engine())
        call(*e, device, waveform, period, phase, amplitude, duty);
    return none();
}

PyObject* OscDimmer(PyObject*, PyObject* args)
{
    return oscillate(args, "OOOOOO:OscDimmer", "OscDimmer", &ScriptDeviceFunctions::oscDimmer);
}
PyObject* OscPan(PyObject*, PyObject* args)
{
    return oscillate(args, "OOOOOO:OscPan", "OscPan", &ScriptDeviceFunctions::oscPan);
}
PyObject* OscTilt(PyObject*, PyObject* args)
{
    return oscillate(args, "OOOOOO:OscTilt", "OscTilt", &ScriptDeviceFunctions::oscTilt);
}

PyMethodDef methods[] = {
    {"SWIG_PyInstanceMethod_New", SWIG_PyInstanceMethod_New, METH_O, nullptr},
    {"QueryParams", QueryParams, METH_VARARGS, nullptr},
    {"AddTitle", AddTitle, METH_VARARGS, nullptr},
    {"AddParam", AddParam, METH_VARARGS, nullptr},
    {"AddIntParam", AddIntParam, METH_VARARGS, nullptr},
    {"AddColourParam", AddColourParam, METH_VARARGS, nullptr},
    {"AddSwitch2", AddSwitch2, METH_VARARGS, nullptr},
    {"AddSwitch3", AddSwitch3, METH_VARARGS, nullptr},
    {"AddSwitch4", AddSwitch4, METH_VARARGS, nullptr},
    {"AddSwitch5", AddSwitch5, METH_VARARGS, nullptr},
    {"AddAttributeMenu", AddAttributeMenu, METH_VARARGS, nullptr},
    {"GetParamVal", GetParamVal, METH_VARARGS, nullptr},
    {"GetIntParamVal", GetIntParamVal, METH_VARARGS, nullptr},
    {"GetSwitchVal", GetSwitchVal, METH_VARARGS, nullptr},
    {"GetColourParamRed", GetColourParamRed, METH_VARARGS, nullptr},
    {"GetColourParamGreen", GetColourParamGreen, METH_VARARGS, nullptr},
    {"GetColourParamBlue", GetColourParamBlue, METH_VARARGS, nullptr},
    {"QueryParamsComplete", QueryParamsComplete, METH_VARARGS, nullptr},
    {"TalvoWrite", TalvoWriteFunction, METH_VARARGS, nullptr},
    {"GetNumSelDevices", GetNumSelDevices, METH_VARARGS, nullptr},
    {"hasDimmer", hasDimmer, METH_VARARGS, nullptr},
    {"GetAttributeVal", GetAttributeVal, METH_VARARGS, nullptr},
    {"SetAttributeVal", SetAttributeVal, METH_VARARGS, nullptr},
    {"SetRgbColour", SetRgbColour, METH_VARARGS, nullptr},
    {"SetDimmer", SetDimmer, METH_VARARGS, nullptr},
    {"SetPanTilt", SetPanTilt, METH_VARARGS, nullptr},
    {"OscAttribute", OscAttribute, METH_VARARGS, nullptr},
    {"OscDimmer", OscDimmer, METH_VARARGS, nullptr},
    {"OscPan", OscPan, METH_VARARGS, nullptr},
    {"OscTilt", OscTilt, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef moduleDef = {
    PyModuleDef_HEAD_INIT, "_DmxApi", nullptr, -1, methods, nullptr, nullptr, nullptr, nullptr};
} // namespace

PyMODINIT_FUNC PyInit__DmxApi()
{
    return PyModule_Create(&moduleDef);
}
