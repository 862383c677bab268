#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MyTextPropertyComponent;

// The editable text of a text row: edits start on a single click, and losing the
// focus keeps what was typed. The editor takes at most maxChars characters (0: any).
class MyTextPropLabel : public juce::Label
{
public:
    MyTextPropLabel(MyTextPropertyComponent& owner, int maxChars);
    ~MyTextPropLabel() override;

    juce::TextEditor* createEditorComponent() override;

    int getMaxChars() const { return maxChars; }

private:
    MyTextPropertyComponent& owner;
    const int maxChars;
};
