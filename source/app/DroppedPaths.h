#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Files dropped from another program arrive as a "text/uri-list", whose escapes keep
// every byte of a path. The framework hands them on as text that keeps a byte that is
// not UTF-8 as it is, which no text operation reads right: such a show would not open.
// The list is still on the window that took the drop, so each dropped path whose bytes
// the list names is opened through a link (PathAlias), as one from the command line is.
class DroppedPaths
{
public:
    // `files` as the framework gave them to `window`, each one the list names with
    // bytes that are not UTF-8 named through its link; the others as they are.
    static juce::StringArray resolve(const juce::Component& window, const juce::StringArray& files);
};
