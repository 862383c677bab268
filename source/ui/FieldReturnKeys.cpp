#include "ui/FieldReturnKeys.h"

namespace
{
// The field whose editor this is, when it is one being typed into.
juce::Label* fieldOf(juce::Component* editor)
{
    auto* field = dynamic_cast<juce::Label*>(editor != nullptr ? editor->getParentComponent() : nullptr);
    return field != nullptr && field->getCurrentTextEditor() == editor ? field : nullptr;
}
} // namespace

FieldReturnKeys::FieldReturnKeys()
{
    juce::Desktop::getInstance().addGlobalMouseListener(this);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

FieldReturnKeys::~FieldReturnKeys()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    juce::Desktop::getInstance().removeGlobalMouseListener(this);
    // The editors still open keep a listener that is gone.
    for (int i = juce::Component::getNumCurrentlyModalComponents(); --i >= 0;)
        if (auto* field = dynamic_cast<juce::Label*>(juce::Component::getCurrentlyModalComponent(i)))
            if (auto* editor = field->getCurrentTextEditor())
                editor->removeKeyListener(this);
    if (auto* editor = juce::Component::getCurrentlyFocusedComponent())
        editor->removeKeyListener(this);
}

void FieldReturnKeys::listenToFocusedField()
{
    auto* editor = juce::Component::getCurrentlyFocusedComponent();
    if (fieldOf(editor) != nullptr)
        editor->addKeyListener(this); // once: a listener is not added twice
}

bool FieldReturnKeys::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    auto* field = fieldOf(origin);
    if (field == nullptr || !key.isKeyCode(juce::KeyPress::returnKey))
        return false;
    // What the field does on Return, now: the editor goes, the text is taken.
    field->hideEditor(false);
    return true;
}
