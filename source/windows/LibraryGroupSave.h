#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Stores a device selection as a library group: asks for name, number and folder,
// overwrites the library group of that name (after asking) or creates a new one.
// The devices window's "save group" buttons and the library window use it.
namespace LibraryGroupSave
{
// Shows the form with the given (already translated) title and message; the
// devices are stored in the given order. An empty list stores a group without
// devices. Nothing happens on "Cancel".
void save(const juce::String& title, const juce::String& message, const std::vector<unsigned>& deviceNumbers);
} // namespace LibraryGroupSave
