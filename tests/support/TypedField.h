#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Types a text into an editable label (a property row's text, a slider's box) as the
// operator does: the editor opened, its whole text replaced by what is typed (within
// the editor's own limits), then Return. Gives what the editor held at Return.
inline juce::String typeInto(juce::Label& box, const juce::String& text)
{
    box.showEditor();
    auto* editor = box.getCurrentTextEditor();
    if (editor == nullptr)
        return {};
    editor->selectAll();
    editor->insertTextAtCaret(text);
    const auto held = editor->getText();
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    // A row's value tells its listeners asynchronously.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    return held;
}

// The box a slider's value is typed into; null for a slider without one.
inline juce::Label* sliderBox(juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*>(child))
            return box;
    return nullptr;
}
