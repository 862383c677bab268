#include "preferences/MyTextPropLabel.h"

#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"

MyTextPropLabel::MyTextPropLabel(MyTextPropertyComponent& o, int limit)
    : juce::Label({}, {}), owner(o), maxChars(juce::jmax(0, limit))
{
    juce::ignoreUnused(owner);
    setEditable(true, true, false);
    setFont(AppFonts::arial(defFontSz, true));
    setColour(juce::TextEditor::backgroundColourId, darkestColour);
    setColour(juce::TextEditor::textColourId, textColour);
}

MyTextPropLabel::~MyTextPropLabel() = default;

juce::TextEditor* MyTextPropLabel::createEditorComponent()
{
    auto* editor = juce::Label::createEditorComponent();
    editor->setInputRestrictions(maxChars);
    return editor;
}
