#include "ui/FieldEndKeys.h"

#include "ui/ModalLoop.h"

FieldEndKeys::FieldEndKeys()
{
    juce::Desktop::getInstance().addGlobalMouseListener(this);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

FieldEndKeys::~FieldEndKeys()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    juce::Desktop::getInstance().removeGlobalMouseListener(this);
    // The editors still open keep a listener that is gone.
    for (auto& field : ModalLoop::fieldsBeingEdited())
        if (auto* editor = field->getCurrentTextEditor())
            editor->removeKeyListener(this);
    if (auto* editor = juce::Component::getCurrentlyFocusedComponent())
        editor->removeKeyListener(this);
}

void FieldEndKeys::listenToFocusedField()
{
    auto* editor = juce::Component::getCurrentlyFocusedComponent();
    if (ModalLoop::fieldOf(editor) != nullptr)
        editor->addKeyListener(this); // once: a listener is not added twice
}

bool FieldEndKeys::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    auto* field = ModalLoop::fieldOf(origin);
    if (field == nullptr || field->getCurrentTextEditor()->isReadOnly())
        return false;
    // The keys as the editor reads them: Return alone, Escape with any modifiers.
    const bool returnKey =
        key == juce::KeyPress::returnKey && !field->getCurrentTextEditor()->getReturnKeyStartsNewLine();
    if (!returnKey && !key.isKeyCode(juce::KeyPress::escapeKey))
        return false;
    // What the field does on the key, now: the editor goes, the text taken on Return.
    field->hideEditor(!returnKey);
    return true;
}
