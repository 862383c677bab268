#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Files dragged onto a window that takes drops. The framework keeps a drop from a
// window that a dialog blocks without a word (it only nudges the dialog), and after a
// drag the window turned down it goes on offering later drags over the same part of
// the window to nobody. The window's interest goes through here.
class DropGate
{
public:
    // What the window answers the framework: `wanted` is whether it takes files of
    // this kind at all. A drag it wants is taken up also while a dialog blocks it, so
    // that the framework ends the drag as usual, and the console says once that the
    // drop is not taken; one it does not want is forgotten once this drag has passed.
    // While a field is typed into no drop is taken, with a line that says so: the
    // framework would end the field (taking a half-typed value) before handing it on.
    static bool isInterested(juce::Component& target, const juce::StringArray& files, bool wanted);
};
