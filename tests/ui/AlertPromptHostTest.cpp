#include "ui/AlertPromptHost.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Types into the form once it is up, then presses the key given.
class FormTyper : private juce::Timer
{
public:
    FormTyper(juce::StringArray texts, juce::KeyPress key) : texts(std::move(texts)), key(key)
    {
        startTimer(20);
    }

    juce::StringArray shownTexts;
    juce::StringArray editorNames;

private:
    void timerCallback() override
    {
        auto* alert = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
        if (alert == nullptr)
            return;
        stopTimer();
        for (auto* child : alert->getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*>(child))
            {
                editorNames.add(editor->getName());
                shownTexts.add(editor->getText());
                editor->setText(texts[editorNames.size() - 1], false);
            }
        static_cast<juce::Component*>(alert)->keyPressed(key); // as the focused window would
    }

    juce::StringArray texts;
    juce::KeyPress key;
};
} // namespace

// The real form: its editors start with the given texts, Return answers with the
// first button and hands back what was typed; Escape answers with the last.
TEST(AlertPromptHost, FormsHandBackWhatWasTyped)
{
    AlertPromptHost host;
    PromptRequest form;
    form.title = "Create a cue...";
    form.text = "Enter the new cue details:";
    form.buttons = {"OK", "Cancel"};
    form.fields = {{"Cue name", "Name", "Old"}, {"Cue number", "Number (optional)", ""}};
    {
        FormTyper typer({"Warm", "12"}, juce::KeyPress(juce::KeyPress::returnKey));
        EXPECT_EQ(host.showForm(form), 0);
        EXPECT_EQ(typer.editorNames, juce::StringArray({"Cue name", "Cue number"}));
        EXPECT_EQ(typer.shownTexts, juce::StringArray({"Old", ""}));
    }
    EXPECT_EQ(form.fieldText("Cue name"), "Warm");
    EXPECT_EQ(form.fieldText("Cue number"), "12");
    EXPECT_EQ(form.fieldText("Missing"), "");
    {
        FormTyper typer({"Other", ""}, juce::KeyPress(juce::KeyPress::escapeKey));
        EXPECT_EQ(host.showForm(form), 1);
    }
}
