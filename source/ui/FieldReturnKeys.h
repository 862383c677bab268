#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Return in a field (a label being typed into: a slider's box, a name, a property)
// takes what was typed at once. The framework's editor only posts a message on
// Return, which its field acts on once the keys already read have been handled:
// keys typed right after Return in one burst (Escape and a line for the command
// line) went into the field still open, and were lost with its value. While this
// lives, a field's editor is heard before it handles Return, from the click that
// opened it or its first focus on. Message thread.
class FieldReturnKeys : private juce::MouseListener,
                        private juce::FocusChangeListener,
                        private juce::KeyListener
{
public:
    FieldReturnKeys();
    ~FieldReturnKeys() override;
    FieldReturnKeys(const FieldReturnKeys&) = delete;
    FieldReturnKeys& operator=(const FieldReturnKeys&) = delete;

private:
    // Heard after the clicked component opened its editor.
    void mouseUp(const juce::MouseEvent&) override { listenToFocusedField(); }
    void mouseDoubleClick(const juce::MouseEvent&) override { listenToFocusedField(); }
    void globalFocusChanged(juce::Component*) override { listenToFocusedField(); }
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

    void listenToFocusedField();
};
