/*
 * Checks a typed number while it is still in the editor, before juce::Label takes the text over.
 * Both ways of ending an edit, Return and hiding the editor, therefore go through takeNumberOnly
 * first.
 */
#include "preferences/MyTextPropLabel.h"

#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"
#include "ui/SliderTextBox.h"

MyTextPropLabel::MyTextPropLabel(MyTextPropertyComponent& o, int limit, std::optional<TypedNumber> n)
    : juce::Label({}, {}), owner(o), maxChars(juce::jmax(0, limit)), number(std::move(n))
{
    juce::ignoreUnused(owner);
    setEditable(true, true, false);
    setFont(AppFonts::arial(defFontSz, true));
    setColour(juce::TextEditor::backgroundColourId, darkestColour);
    setColour(juce::TextEditor::textColourId, textColour);
    SliderTextBox::selectAllOnDoubleClick(*this);
}

MyTextPropLabel::~MyTextPropLabel() = default;

juce::TextEditor* MyTextPropLabel::createEditorComponent()
{
    auto* editor = juce::Label::createEditorComponent();
    // Never shorter than the text the row shows ("12.0" in a row of two characters):
    // the editor would drop every key typed over part of it.
    editor->setInputRestrictions(maxChars == 0 ? 0 : juce::jmax(maxChars, getText().length()));
    return editor;
}

void MyTextPropLabel::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    takeNumberOnly(editor);
    juce::Label::textEditorReturnKeyPressed(editor);
}

void MyTextPropLabel::editorAboutToBeHidden(juce::TextEditor* editor)
{
    if (editor != nullptr)
        takeNumberOnly(*editor);
}

void MyTextPropLabel::takeNumberOnly(juce::TextEditor& editor)
{
    const auto typed = editor.getText();
    // getText gives the row's text, not the editor's. Equal texts mean nothing was edited, or that
    // Return has already been handled, so the number is not read twice.
    if (!number || typed == getText())
        return;
    const auto value = number->read(typed, getText());
    editor.setText(value ? number->text(*value) : getText(), false);
}
