#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Return or Escape in a field (a label being typed into: a slider's box, a name, a
// property) ends it at once, taking or dropping what was typed. The framework's editor
// only posts a message for either, which its field acts on once the keys already read
// have been handled: keys typed right after in one burst (Escape and a line for the
// command line) went into the field still open, and were lost with its value. While
// this lives, a field's editor is heard before it handles those keys, from the click
// that opened it or its first focus on; a Return or Escape held with a modifier is
// left to the window, as the editor leaves it.
//
// A plain text box (a name, a show name) ends the same way: the box is left, and Return
// is still the box's own; Escape puts back what it held when it took the keys or at its
// last Return. The keys typed next reach its window, where Escape
// starts a command, as after a label's field. A box of several lines keeps its Return.
// Message thread.
class FieldEndKeys : private juce::MouseListener, private juce::FocusChangeListener, private juce::KeyListener
{
public:
    FieldEndKeys();
    ~FieldEndKeys() override;
    FieldEndKeys(const FieldEndKeys&) = delete;
    FieldEndKeys& operator=(const FieldEndKeys&) = delete;

private:
    // Heard after the clicked component opened its editor.
    void mouseUp(const juce::MouseEvent&) override { listenToFocusedField(); }
    void mouseDoubleClick(const juce::MouseEvent&) override { listenToFocusedField(); }
    void globalFocusChanged(juce::Component*) override { listenToFocusedField(); }
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

    void listenToFocusedField();
    // Return or Escape in a plain text box: ends it; the key is still the box's.
    bool endPlainBox(juce::TextEditor& box, bool returnKey);

    // The plain box that has the keys and what it held when it took them or at its last
    // Return, to be put back on Escape.
    juce::Component::SafePointer<juce::TextEditor> plainBox;
    juce::String heldBefore;
};
