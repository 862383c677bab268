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

void pump()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}
} // namespace

TEST(PropertyRows, ATextRowTakesAtMostItsLimitAndKeepsAnEditWhenTheFocusGoes)
{
    juce::Component parent;
    parent.setSize(400, 100);
    parent.addToDesktop(0);
    parent.setVisible(true);
    juce::Value short_(juce::String("ab")), any(juce::String("x"));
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
    limited.getLabel().hideEditor(false);
    pump();
    EXPECT_EQ(short_.toString(), "xy");
    EXPECT_EQ(counter.changes, 1);
    short_.removeListener(&counter);
    EXPECT_TRUE(limited.getLabel().isEditableOnSingleClick());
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
    row.getButton().triggerClick();
    pump();
    EXPECT_TRUE((bool)on.getValue());
    EXPECT_EQ(counter.changes, 1);
    row.refresh();
    EXPECT_EQ(row.getButton().getButtonText(), "Enable");
    row.getButton().triggerClick();
    pump();
    EXPECT_FALSE((bool)on.getValue());
    EXPECT_EQ(counter.changes, 2);
    on.removeListener(&counter);
}
