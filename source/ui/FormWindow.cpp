#include "ui/FormWindow.h"

juce::TextEditor* FormWindow::getFirstField() const
{
    for (auto* child : getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*>(child))
            if (field->isVisible() && field->isEnabled() && !field->isReadOnly() &&
                field->getWantsKeyboardFocus())
                return field;
    return nullptr;
}

void FormWindow::giveFirstFieldTheKeys()
{
    if (auto* field = getFirstField(); field != nullptr && isShowing())
        field->grabKeyboardFocus();
}

bool FormWindow::keyPressed(const juce::KeyPress& key)
{
    if (juce::AlertWindow::keyPressed(key))
        return true;
    auto* field = getFirstField();
    auto* focused = getCurrentlyFocusedComponent();
    // Once a field has had the keys, what else in the box holds them is the
    // operator's choice.
    if (field == nullptr || (fieldHasHadKeys && focused != nullptr && isParentOf(focused)))
        return false;
    if (!typedEarly)
    {
        // Typed over what the field shows, as when it takes the keyboard; when the
        // keyboard comes later, what was typed so far stays.
        typedEarly = true;
        field->selectAll();
        field->setSelectAllWhenFocused(false);
    }
    return field->keyPressed(key);
}

void FormWindow::broughtToFront()
{
    juce::AlertWindow::broughtToFront();
    // On the screen now (first shown, or raised before any field had the keys): the
    // window can take the system's focus, and the field the keyboard.
    if (!fieldHasHadKeys)
        giveFirstFieldTheKeys();
}

void FormWindow::focusOfChildComponentChanged(FocusChangeType cause)
{
    juce::AlertWindow::focusOfChildComponentChanged(cause);
    if (fieldHasHadKeys || !hasKeyboardFocus(true))
        return;
    // The window's focus, when it arrives, goes to its first button.
    if (dynamic_cast<juce::TextEditor*>(getCurrentlyFocusedComponent()) != nullptr)
        fieldHasHadKeys = true;
    else
        giveFirstFieldTheKeys();
}
