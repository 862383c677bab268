#pragma once

// A second program keeping the settings file, in a process of its own started from the
// test executable: `--settings-writer NAME COUNT READY GO` waits, after making the file
// READY, for the file GO; then sets the keys NAME000 .. NAME<COUNT-1> one at a time,
// saving the settings after each (as a program saves them while it runs), removes the
// key "removedBy_NAME" at its first save, and ends as a program does.
namespace SettingsWriterChild
{
bool isRequested(int argc, char** argv);
int run(int argc, char** argv);
} // namespace SettingsWriterChild
