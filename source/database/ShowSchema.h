#pragma once

#include <juce_core/juce_core.h>

// The show file format: the script that creates a new show (19 tables, the default
// controller mappings and the schema version).
namespace ShowSchema
{
constexpr int currentSchemaVersion = 11;

extern const char* const NewShowScript;

// Makes the file the show database's connection (closing any other), runs the
// new-show script on it in one transaction and sets the open flag. An open failure is shown in the
// error box and leaves the flag clear. False when the file could not be opened or
// the script failed (its error box has been shown).
bool createNewShow(const juce::File& file);
} // namespace ShowSchema
