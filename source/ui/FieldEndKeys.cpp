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
    if (plainBox != nullptr)
        plainBox->removeKeyListener(this);
}

void FieldEndKeys::listenToFocusedField()
{
    auto* editor = juce::Component::getCurrentlyFocusedComponent();
    if (plainBox != nullptr && plainBox.getComponent() != editor)
    {
        plainBox->removeKeyListener(this); // it lives on without the keys
        plainBox = nullptr;
    }
    if (ModalLoop::fieldOf(editor) == nullptr && !ModalLoop::takesTypedText(editor))
        return;
    editor->addKeyListener(this); // once: a listener is not added twice
    if (auto* box = dynamic_cast<juce::TextEditor*>(editor);
        ModalLoop::fieldOf(editor) == nullptr && box != plainBox.getComponent())
    {
        plainBox = box;
        heldBefore = box->getText();
    }
}

bool FieldEndKeys::endPlainBox(juce::TextEditor& box, bool returnKey)
{
    if (returnKey && box.getReturnKeyStartsNewLine())
        return false;
    // On Escape what it held is put back, as a label's field drops what was typed.
    if (&box == plainBox.getComponent())
    {
        if (!returnKey && box.getText() != heldBefore)
            box.setText(heldBefore, true);
        heldBefore = box.getText();
    }
    // Left now: the box's own leaving (what it does when a click takes the keys
    // elsewhere) follows, and the keys typed after this one go to its window. The key
    // itself is still the box's (its Return takes the text).
    if (box.hasKeyboardFocus(false))
        box.giveAwayKeyboardFocus();
    // The box took the Escape going down before anything else heard of it; its window,
    // which has the keys now, hears it as its own, where Escape starts a command.
    if (!returnKey && juce::Component::getCurrentlyFocusedComponent() == nullptr)
        if (auto* peer = box.getPeer())
            peer->handleKeyUpOrDown(true);
    return false;
}

bool FieldEndKeys::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    auto* field = ModalLoop::fieldOf(origin);
    if (field == nullptr)
    {
        // A box of a dialog answers it with these keys, as the dialog has them read.
        auto* box = dynamic_cast<juce::TextEditor*>(origin);
        if (box == nullptr || !ModalLoop::takesTypedText(box) || ModalLoop::dialogIsOpen())
            return false;
        const bool returnKey = key == juce::KeyPress::returnKey;
        if (!returnKey && !key.isKeyCode(juce::KeyPress::escapeKey))
            return false;
        return endPlainBox(*box, returnKey);
    }
    if (field->getCurrentTextEditor()->isReadOnly())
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
