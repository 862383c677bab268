#pragma once

// Where the build found the data it ships (help pages, effect scripts, the starter
// fixture library), for a program run from its build folder. The build writes it into
// a file of its own, so that no other file's compile names the checkout's folder and a
// checkout elsewhere reuses every other compiled file.
namespace BuildPaths
{
extern const char* const dataFolder;
}
