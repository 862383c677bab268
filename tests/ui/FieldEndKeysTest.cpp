#include "ui/FieldEndKeys.h"
#include "support/TestSupport.h"
#include "support/XKeys.h"

#include <gtest/gtest.h>

namespace
{
// A window holding one field, its text "10", being typed into: "25" typed over it.
struct FieldWindow : juce::DocumentWindow
{
    FieldWindow() : juce::DocumentWindow("Field", juce::Colours::black, 0)
    {
        field.setEditable(true);
        field.setText("10", juce::dontSendNotification);
        field.setSize(100, 24);
        setContentNonOwned(&field, true);
        setVisible(true);
    }
    ~FieldWindow() override { clearContentComponent(); }

    juce::Label field;
};
} // namespace

// Return or Escape in a field ends it at once, the text taken or dropped, before the
// keys that follow in the same read: the framework's editor posts a message for either
// and acts on it once those keys have gone into the field still open. The editor's
// own reading holds: Return with a modifier is not its Return and is left alone;
// Escape is, with any modifier.
TEST(FieldEndKeys, ReturnAndEscapeEndAFieldAtOnceAsItsEditorReadsThem)
{
    // Another test's window taking the focus would end the field first.
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    const FieldEndKeys keys;
    using K = juce::KeyPress;
    const struct
    {
        const char* what;
        K key;
        bool ended;
        const char* text; // the field's once the key is in
    } cases[] = {
        {"Return", K(K::returnKey), true, "25"},
        {"Escape", K(K::escapeKey), true, "10"},
        {"shift + Escape", K(K::escapeKey, juce::ModifierKeys::shiftModifier, 0), true, "10"},
        {"control + Return", K(K::returnKey, juce::ModifierKeys::ctrlModifier, 0), false, "10"},
        {"shift + Return", K(K::returnKey, juce::ModifierKeys::shiftModifier, 0), false, "10"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        FieldWindow window;
        window.field.showEditor();
        auto* editor = window.field.getCurrentTextEditor();
        ASSERT_NE(editor, nullptr);
        editor->setText("25", false);
        pumpMessages(50); // the editor's focus is told
        ASSERT_NE(window.getPeer(), nullptr);
        window.getPeer()->handleKeyPress(c.key);
        // Read at once, before any message.
        EXPECT_EQ(window.field.isBeingEdited(), !c.ended);
        EXPECT_EQ(window.field.getText(), c.text);
        if (window.field.isBeingEdited())
            window.field.hideEditor(true);
    }
}
