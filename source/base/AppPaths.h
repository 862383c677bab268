#pragma once

#include <juce_core/juce_core.h>

// Where Ombra keeps its files on this platform.
namespace AppPaths
{
// $OMBRA_SUPPORT_DIR, else $XDG_DATA_HOME/Ombra, else ~/.local/share/Ombra.
juce::File supportFolder();

// $XDG_CONFIG_HOME/Ombra/Ombra.settings, else ~/.config/Ombra/Ombra.settings.
juce::File settingsFile();

// The folder holding the data the build ships: a data/ folder next to the
// executable (installed layout), else the source tree's data/ folder.
juce::File shippedDataFolder();

// Copies every file of `from` that is missing below `to`, keeping the folder
// structure; existing files are never touched. Returns the number copied.
int copyMissingFiles(const juce::File& from, const juce::File& to);

// Fills the support folder from the shipped data where files are missing.
void populateSupportFolder();

// The per-user runtime folder for sockets and locks: $XDG_RUNTIME_DIR when it is
// usable, else the settings folder.
juce::File runtimeFolder();
} // namespace AppPaths
