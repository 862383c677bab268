#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The program's own modal loops, counted. A dialog's component stops being modal the
// moment it is dismissed, but its loop goes on dispatching messages until it returns,
// and the code that waited for it (a second dialog, a write to the show) runs only
// then. Work that must not happen under a dialog, such as changing the show, waits
// until no loop runs at all.
class ModalLoop
{
public:
    // What keys typed before the box came up do.
    enum class KeysTypedBefore
    {
        reachIt, // they are the box's: typed ahead at a box the operator expects
        passItBy // they reach what had the keys once the box is answered
    };
    // Runs the component's modal loop and gives its result.
    static int run(juce::Component& component, KeysTypedBefore before = KeysTypedBefore::reachIt);
    // For a loop that JUCE runs itself (a file chooser's browse call).
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
    static bool isRunning();
    // True while the operator has a question, a dialog, a file chooser or a menu of the
    // program in front of them: a box asked through PromptService (whatever shows it),
    // one of these loops (a dismissed dialog's loop counts until the code that waited
    // for it goes on), or any modal window. A field being typed into is none: the
    // framework holds a label's editor modal only so that a click elsewhere ends it.
    static bool dialogIsOpen();
    // True while a field is being typed into: a label's editor, or any other box that
    // takes typed text (a plain text box, an editable combo box's, a table cell's) and
    // has the keys. The command line is none: it is where keys go when no field has them.
    static bool fieldIsBeingEdited();
    // The box being typed into, as above; null when there is none.
    static juce::TextEditor* fieldBeingTypedInto();
    // Whether the component takes typed text as a field: a text box that is not
    // read-only, enabled and showing, and no part of the command line.
    static bool takesTypedText(const juce::Component* component);
    // The fields being typed into: the framework holds each one's label modal.
    static std::vector<juce::Component::SafePointer<juce::Label>> fieldsBeingEdited();
    // Whether this modal component is a field being typed into, not a dialog.
    static bool isFieldBeingEdited(const juce::Component* modal);
    // The field whose editor this component is, while it is typed into; null otherwise.
    static juce::Label* fieldOf(juce::Component* editor);
    // Runs `change` (a remote control moving a slider) without ending the field being
    // typed into inside `within`: the framework's box drops what was typed when its
    // slider moves. The box opens again at once with the text, selection and keys it
    // had; its value is the operator's once they end it.
    static void keepingFieldTyped(juce::Component& within, const std::function<void()>& change);
    // Ends the fields being typed into in this window as a click on its close button
    // would (most keep what was typed): for a window closed without a click.
    static void endFieldEditsIn(juce::Component& window);
};
