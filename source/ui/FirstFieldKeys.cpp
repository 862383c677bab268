#include "ui/FirstFieldKeys.h"

FirstFieldKeys::FirstFieldKeys(juce::Component& w, std::function<juce::TextEditor*()> field)
    : window(w), firstField(std::move(field))
{
}

juce::TextEditor* FirstFieldKeys::firstFieldAmong(const juce::Component& parent)
{
    for (auto* child : parent.getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*>(child))
            if (field->isVisible() && field->isEnabled() && !field->isReadOnly() &&
                field->getWantsKeyboardFocus())
                return field;
    return nullptr;
}

void FirstFieldKeys::giveFirstFieldTheKeys()
{
    if (auto* field = firstField(); field != nullptr && window.isShowing())
        field->grabKeyboardFocus();
}

bool FirstFieldKeys::keyPressed(const juce::KeyPress& key)
{
    auto* field = firstField();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // Once a field has had the keys, what else in the box holds them is the
    // operator's choice.
    if (field == nullptr || (fieldHasHadKeys && focused != nullptr && window.isParentOf(focused)))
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

void FirstFieldKeys::broughtToFront()
{
    // On the screen now (first shown, or raised before any field had the keys): the
    // window can take the system's focus, and the field the keyboard.
    if (!fieldHasHadKeys)
        giveFirstFieldTheKeys();
}

void FirstFieldKeys::focusOfChildComponentChanged()
{
    if (fieldHasHadKeys || !window.hasKeyboardFocus(true))
        return;
    // The window's focus, when it arrives, goes to its first button.
    if (dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent()) != nullptr)
        fieldHasHadKeys = true;
    else
        giveFirstFieldTheKeys();
}
