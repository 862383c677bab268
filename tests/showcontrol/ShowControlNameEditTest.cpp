#include "app/XEventQueueWatch.h"
#include "showcontrol/ShowControlTestSupport.h"
#include "support/TestSupport.h"
#include "support/XKeys.h"

namespace
{
// The Properties dialog's name editor as the framework moves the keyboard focus: a
// click into it gives it the focus at once; a click elsewhere takes the focus at once
// but tells the editor's listeners only later, after the click itself was handled.
// The focus changes are handed to the editor directly, so that other windows on the
// shared display cannot take the focus in between.
class ShowControlNameEditTest : public ShowControlShowTest
{
protected:
    ShowPrefsWindow& prefs() { return panel().getPrefs(); }
    void focusIntoEditor() { prefs().nameEditor.focusGained(juce::Component::focusChangedByMouseClick); }
    void focusOutOfEditor() { prefs().nameEditor.focusLost(juce::Component::focusChangedByMouseClick); }
    juce::String nameOf(int row) { return ShowControlModel(row).getStringField("Name"); }
};
} // namespace

// An unnamed cell shows its look's or cuelist's name; clicking into the editor and
// then elsewhere makes that the cell's name. When the click goes to another cell, the
// name stays with the cell that was shown, not the one shown when the editor hears of
// its lost focus.
TEST_F(ShowControlNameEditTest, AShownNameIsWrittenToItsCellWhenTheEditorLosesTheFocus)
{
    struct Case
    {
        const char* what;
        bool buttons; // else faders
        bool leaveOnAnotherCell;
    };
    for (const Case& c : {Case{"fader, focus to elsewhere", false, false},
                          Case{"fader, click on the next fader", false, true},
                          Case{"button, focus to elsewhere", true, false},
                          Case{"button, click on the next button", true, true}})
    {
        SCOPED_TRACE(c.what);
        LookModel blue = look();
        blue.setStringField("Name", "Blue");
        const int chase = cuelistOf({lookOf(2, 100)}, 1.0f);
        const int first = c.buttons ? cell(0, -1, chase) : cell(0, blue.id, -1, false);
        const int second = cell(1, lookOf(1, 50), -1, c.buttons);
        const juce::String shown = c.buttons ? "Chase" : "Blue";
        open();
        juce::Component* firstCell = c.buttons ? static_cast<juce::Component*>(&button(0)) : &fader(0);
        juce::Component* secondCell = c.buttons ? static_cast<juce::Component*>(&button(1)) : &fader(1);
        panel().setEditMode(true);

        click(*firstCell);
        ASSERT_EQ(prefs().nameEditor.getText(), shown);
        pumpMessages(20);
        EXPECT_TRUE(nameOf(first).isEmpty()) << "showing a name writes nothing";

        focusIntoEditor();
        focusOutOfEditor();
        if (c.leaveOnAnotherCell)
        {
            click(*secondCell);
            EXPECT_EQ(prefs().nameEditor.getText(), "Look");
        }
        pumpMessages(50); // the editor hears of its lost focus
        EXPECT_EQ(nameOf(first), shown);
        EXPECT_TRUE(nameOf(second).isEmpty());

        delete window;
        window = nullptr;
        ShowControlModel(first).deleteShowControl();
        ShowControlModel(second).deleteShowControl();
    }
}

// Typed into the editor and left by a click on the next cell: the typed name goes to
// the first cell only; Return writes a shown name at once.
TEST_F(ShowControlNameEditTest, ATypedNameGoesToTheCellItWasTypedForAndReturnWritesAtOnce)
{
    const int first = cell(0, lookOf(1, 100), -1, false);
    const int second = cell(1, lookOf(2, 100), -1, false);
    open();
    panel().setEditMode(true);

    click(fader(0));
    focusIntoEditor();
    prefs().nameEditor.selectAll();
    prefs().nameEditor.insertTextAtCaret("Front wash");
    focusOutOfEditor();
    click(fader(1));
    pumpMessages(50);
    EXPECT_EQ(nameOf(first), "Front wash");
    EXPECT_TRUE(nameOf(second).isEmpty());

    focusIntoEditor();
    prefs().nameEditor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    pumpMessages(50);
    EXPECT_EQ(nameOf(second), "Look");
    EXPECT_EQ(nameOf(first), "Front wash");
}

// With the keys in another window, a real click into the name editor and what is
// typed at once after it, with real keys, name the cell: the window's focus, arriving
// after the click, leaves the keys in the editor.
TEST_F(ShowControlNameEditTest, AClickedNameEditorTakesWhatIsTypedAtOnce)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    const XEventQueueWatch queueWatch; // as the program reads its events
    const int first = cell(0, lookOf(1, 100), -1, false);
    open().setBounds(0, 0, 900, 700);
    window->setVisible(true);
    panel().setEditMode(true);
    click(fader(0));
    auto& editor = prefs().nameEditor;
    ASSERT_TRUE(editor.isEnabled());
    XFocusedLine elsewhere(keys, {950, 750, 300, 200});
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(elsewhere.takeKeys());
        editor.setText("", false);
        keys.click(editor, round == 2 ? 0 : 50);
        pumpMessages(100);
        const juce::String typed = "Zeta" + juce::String(round);
        keys.type(typed);
        keys.press("Return");
        const auto end = juce::Time::getMillisecondCounter() + 3000;
        while (nameOf(first) != typed && juce::Time::getMillisecondCounter() < end)
            pumpMessages(10);
        EXPECT_EQ(nameOf(first), typed);
    }
}
