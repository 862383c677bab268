#pragma once

// The checkout and the programs the tests start, written by the build into a file of
// its own (cmake/TestPaths.cpp.in), so that no test file's compile names the folder
// and a checkout elsewhere reuses the compiled tests.
namespace TestPaths
{
extern const char* const sourceFolder;
extern const char* const program;       // ombra
extern const char* const playerProgram; // ombra-player
extern const char* const xdndDropProgram;
} // namespace TestPaths
