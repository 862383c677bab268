/*
 * Checks the two kinds of property row used on the preferences pages, one for text and one for an
 * on/off choice. Each row is tied to a juce::Value: typing or clicking changes the value, and a
 * listener counts how often. Text can be limited in length or to a range of numbers, and refused
 * input is reported on the console.
 */
#include "base/TermMsg.h"
#include "preferences/MyBooleanPropertyComponent.h"
#include "preferences/MyTextPropertyComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Counts the changes a value reports.
struct ValueChangeCounter : juce::Value::Listener
{
    void valueChanged(juce::Value&) override { ++changes; }
    int changes = 0;
};

// Value changes and triggered clicks are delivered through the message loop, so nothing can be
// checked before it has run.
void pump()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}
} // namespace

TEST(PropertyRows, ATextRowTakesAtMostItsLimitAndKeepsAnEditWhenTheFocusGoes)
{
    juce::Component parent;
    parent.setSize(400, 100);
    // The text editor takes the keyboard focus, which needs a component that is showing on the
    // desktop.
    parent.addToDesktop(0);
    parent.setVisible(true);
    juce::Value short_(juce::String("ab")), any(juce::String("x"));
    // The last argument is the greatest length; 0 means no limit.
    MyTextPropertyComponent limited(short_, "Two", 2), unlimited(any, "Any", 0);
    for (auto* row : {&limited, &unlimited})
    {
        parent.addAndMakeVisible(row);
        row->setBounds(0, row == &limited ? 0 : 30, 400, 25);
    }

    // One click starts editing.
    limited.getLabel().showEditor();
    auto* editor = limited.getLabel().getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText({}, false);
    // Inserting at the caret passes through the editor's input filter as typing does, so "xyz" is
    // cut to "xy".
    editor->insertTextAtCaret("xyz");
    EXPECT_EQ(editor->getText(), "xy");

    unlimited.getLabel().showEditor();
    auto* longEditor = unlimited.getLabel().getCurrentTextEditor();
    ASSERT_NE(longEditor, nullptr);
    longEditor->setText({}, false);
    longEditor->insertTextAtCaret(juce::String::repeatedString("9", 300));
    EXPECT_EQ(longEditor->getText().length(), 300);

    // Leaving the text keeps the edit and commits it into the row's value.
    ValueChangeCounter counter;
    short_.addListener(&counter);
    EXPECT_FALSE(limited.getLabel().doesLossOfFocusDiscardChanges());
    // The argument says whether to discard the edit; false commits it, as losing the focus does.
    limited.getLabel().hideEditor(false);
    pump();
    EXPECT_EQ(short_.toString(), "xy");
    EXPECT_EQ(counter.changes, 1);
    // A Value keeps plain pointers to its listeners, and the counter is destroyed before the
    // value, so it has to be taken off.
    short_.removeListener(&counter);
    EXPECT_TRUE(limited.getLabel().isEditableOnSingleClick());
    parent.removeFromDesktop();
}

// A row of whole numbers from 1 to 50 at 10: a whole number in the range typed is
// taken, by Return or by leaving the text; a fraction, a number outside the range and
// other text leave the row at 10 with a console line that says why.
TEST(PropertyRows, ANumberRowTakesANumberInItsRangeOrKeepsItsValue)
{
    juce::Component parent;
    parent.setSize(400, 100);
    parent.addToDesktop(0);
    parent.setVisible(true);
    juce::Value rows(juce::String("10"));
    MyTextPropertyComponent row(rows, "Button rows", 0, TypedNumber{"Button rows", {}, 1.0, 50.0, 1.0});
    parent.addAndMakeVisible(row);
    row.setBounds(0, 0, 400, 25);

    struct Case
    {
        const char* typed;
        const char* held;
    };
    // " 12 " shows that spaces around a number are dropped, and "1" and "50" that both ends of the
    // range belong to it. "1e999" is beyond what a double can hold.
    const Case cases[] = {{"7", "7"},      {" 12 ", "12"}, {"1", "1"},     {"50", "50"},   {"1,5", "10"},
                          {"-1", "10"},    {"99", "10"},   {"abc", "10"},  {"Open", "10"}, {"", "10"},
                          {"1e999", "10"}, {"x12", "10"},  {"12abc", "10"}};
    for (const bool byReturn : {true, false})
        for (const auto& c : cases)
        {
            // Every case starts from 10. The loop runs so that this change is over before the
            // typing starts, and the console is emptied so that the line read below belongs to
            // this case.
            rows = "10";
            pump();
            takePendingConsoleText();
            row.getLabel().showEditor();
            auto* editor = row.getLabel().getCurrentTextEditor();
            ASSERT_NE(editor, nullptr);
            editor->setText(c.typed, false);
            if (byReturn)
                row.getLabel().textEditorReturnKeyPressed(*editor);
            else
                row.getLabel().hideEditor(false);
            pump();
            EXPECT_EQ(rows.toString(), c.held) << c.typed << (byReturn ? " by Return" : " by leaving");
            EXPECT_EQ(row.getLabel().getText(), c.held) << c.typed;
            // Works because no accepted case types 10 itself: a held 10 can only mean a refusal.
            // The console line must then appear, and must be absent otherwise.
            const bool refused = juce::String(c.held) == "10";
            const auto line = takePendingConsoleText();
            EXPECT_EQ(line.contains(juce::String("Button rows: \"") + c.typed + "\" "), refused) << c.typed;
            EXPECT_EQ(line.contains("(10 kept)"), refused) << c.typed;
        }
    parent.removeFromDesktop();
}

TEST(PropertyRows, AToggleRowReadsTheSameOnAndOffAndEachClickFlipsItsValueOnce)
{
    juce::Value on(false);
    MyBooleanPropertyComponent row(on, "Magnetic windows", "Enable");
    row.setSize(400, 25);
    ValueChangeCounter counter;
    on.addListener(&counter);
    EXPECT_EQ(row.getButton().getButtonText(), "Enable");
    // triggerClick() just posts the click; it happens inside pump().
    row.getButton().triggerClick();
    pump();
    EXPECT_TRUE((bool)on.getValue());
    EXPECT_EQ(counter.changes, 1);
    // A refresh after the change must not swap the caption for an on or off wording.
    row.refresh();
    EXPECT_EQ(row.getButton().getButtonText(), "Enable");
    row.getButton().triggerClick();
    pump();
    EXPECT_FALSE((bool)on.getValue());
    EXPECT_EQ(counter.changes, 2);
    on.removeListener(&counter);
}
