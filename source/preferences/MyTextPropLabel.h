#pragma once

#include "base/TypedNumber.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class MyTextPropertyComponent;

// The editable text of a text row: edits start on a single click, a double click
// selects the whole text, and losing the focus keeps what was typed. The editor takes
// at most maxChars characters (0: any), or as many as the row shows.
// A row that holds a number takes only a number: other text leaves the row as it was,
// with a console line.
class MyTextPropLabel : public juce::Label
{
public:
    MyTextPropLabel(MyTextPropertyComponent& owner, int maxChars, std::optional<TypedNumber> number = {});
    ~MyTextPropLabel() override;

    juce::TextEditor* createEditorComponent() override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void editorAboutToBeHidden(juce::TextEditor* editor) override;

    int getMaxChars() const { return maxChars; }

private:
    MyTextPropertyComponent& owner;
    const int maxChars;
    const std::optional<TypedNumber> number;

    // Puts the number the edit gives, or the row's own text, in the editor before the
    // label takes its text.
    void takeNumberOnly(juce::TextEditor& editor);
};
