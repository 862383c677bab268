/*
 * Offers each event to the alert window first, then to `keys`; a key the alert window takes never
 * reaches the field.
 */
#include "ui/FormWindow.h"

bool FormWindow::keyPressed(const juce::KeyPress& key)
{
    return juce::AlertWindow::keyPressed(key) || keys.keyPressed(key);
}

void FormWindow::broughtToFront()
{
    juce::AlertWindow::broughtToFront();
    keys.broughtToFront();
}

void FormWindow::focusOfChildComponentChanged(FocusChangeType cause)
{
    juce::AlertWindow::focusOfChildComponentChanged(cause);
    keys.focusOfChildComponentChanged();
}
