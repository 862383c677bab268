/*
 * Runs the base editor's focus handling before calling the optional callback.
 */
#include "showcontrol/CellNameEditor.h"

void CellNameEditor::focusGained(FocusChangeType cause)
{
    juce::TextEditor::focusGained(cause);
    if (onFocusGained)
        onFocusGained();
}
