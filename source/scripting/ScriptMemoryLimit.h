#pragma once

#include <cstddef>

// A ceiling on the memory the embedded interpreter holds at once, so that a script's huge
// allocation fails inside the script with MemoryError instead of exhausting the machine
// (a process-wide rlimit would also starve the rest of the program). It counts the
// interpreter's raw blocks (every large object) and its small-object arenas.
namespace ScriptMemoryLimit
{
constexpr size_t ceilingBytes = size_t(1) << 30;

// Wraps the interpreter's allocators; once per process, after pre-initialisation and
// before the interpreter first starts. Later calls do nothing.
void install();
} // namespace ScriptMemoryLimit
