#pragma once

// Connects the shell's hooks to the subsystems that exist in the program: the
// show database, the DMX engine and the script engine.
void installSubsystemHooks();
