#pragma once

#include <Python.h>

// Creates the module "_DmxApi", the scripts' only way into the program. Registered with
// PyImport_AppendInittab before the interpreter starts.
PyMODINIT_FUNC PyInit__DmxApi();
