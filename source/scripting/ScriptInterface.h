#pragma once

// Sizes of "#" formats are Py_ssize_t. Defined here too, as this header may bring in
// Python.h first for a whole unity batch.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

// Creates the module "_DmxApi", the scripts' only way into the program. Registered with
// PyImport_AppendInittab before the interpreter starts.
PyMODINIT_FUNC PyInit__DmxApi();
