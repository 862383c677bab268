#include "database/TalvoDatabase.h"
#include "showcontrol/ShowControlTestSupport.h"

#include <functional>

namespace
{
// A lit look button (dimmer 1 at 200) and a look fader at 128 (dimmer 2 at 190 gives
// 190 × 128 × 257 / 65535 = 95), both playing while the Properties dialog edits them,
// and a stored snapshot beside them.
class ShowControlPropertiesTest : public ShowControlShowTest
{
protected:
    enum class Kind
    {
        button,
        fader,
        snapshot
    };

    void playAndSelect(Kind kind)
    {
        cell(0, lookOf(1, 200), -1);
        cell(0, lookOf(2, 190), -1, false);
        TalvoDatabase::getInstance()->execQuery(
            "INSERT INTO Snapshots (Name, PositionInGrid) VALUES ('Opening', 0)");
        open();
        click(button(0));
        fader(0).setValue(128, juce::sendNotificationSync);
        ASSERT_EQ(out(0), 200);
        ASSERT_EQ(out(1), 95);

        panel().setEditMode(true);
        ShowControlCell* selected = &button(0);
        if (kind == Kind::fader)
            selected = &fader(0);
        else if (kind == Kind::snapshot)
            selected = &snapshotCell(0);
        selected->selected = true;
        panel().selectionChanged();
    }

    void closeAndForget()
    {
        delete window;
        window = nullptr;
        auto* db = TalvoDatabase::getInstance();
        db->execQuery("DELETE FROM Triggers");
        db->execQuery("DELETE FROM ShowControls");
        db->execQuery("DELETE FROM Snapshots");
    }

    ShowPrefsWindow& prefs() { return panel().getPrefs(); }

    // A toggle button of the dialog clicked: it flips, then the dialog hears of it.
    void clickToggle(juce::Button& b)
    {
        b.setToggleState(!b.getToggleState(), juce::dontSendNotification);
        prefs().buttonClicked(&b);
    }
};

struct Write
{
    const char* what;
    std::function<void()> apply;
};
} // namespace

// A write that binds nothing anew (a name, the trigger dialog, override, momentary,
// the radio group, a fade time, which the next start or stop takes) leaves a playing
// cell playing: the output holds its level. Clearing it unbinds it: what it played
// stops.
TEST_F(ShowControlPropertiesTest, OnlyRebindingOrClearingStopsAPlayingCell)
{
    const Write name{"name", [this]
                     {
                         auto& editor = prefs().nameEditor;
                         ASSERT_TRUE(editor.isEnabled());
                         editor.setText("Front wash", false);
                         editor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
                     }};
    const Write trigger{"trigger dialog", [this]
                        {
                            juce::Timer::callAfterDelay(
                                100,
                                []
                                {
                                    if (auto* m = juce::Component::getCurrentlyModalComponent())
                                        m->exitModalState(0);
                                });
                            prefs().buttonClicked(&prefs().triggerButton);
                        }};
    const Write override{"override", [this] { clickToggle(prefs().overrideButton); }};
    const Write momentary{"momentary", [this] { clickToggle(prefs().momentaryButton); }};
    const Write radio{"radio group",
                      [this] { prefs().radioSlider.setValue(3.0, juce::sendNotificationSync); }};
    const Write fadeIn{"fade in", [this] { prefs().fadeInSlider.setValue(2.0, juce::sendNotificationSync); }};
    const Write clear{"clear", [this]
                      {
                          prompts.queueAnswer(0); // Yes
                          prefs().buttonClicked(&prefs().clearButton);
                      }};

    struct Case
    {
        Kind kind;
        Write write;
        int button, fader; // the output of dimmers 1 and 2 afterwards
    };
    const Case cases[] = {
        {Kind::button, name, 200, 95},     {Kind::button, trigger, 200, 95},
        {Kind::button, override, 200, 95}, {Kind::button, momentary, 200, 95},
        {Kind::button, radio, 200, 95},    {Kind::button, fadeIn, 200, 95},
        {Kind::button, clear, 0, 95},      {Kind::fader, name, 200, 95},
        {Kind::fader, trigger, 200, 95},   {Kind::fader, override, 200, 95},
        {Kind::fader, fadeIn, 200, 95},    {Kind::fader, clear, 200, 0},
        {Kind::snapshot, name, 200, 95},   {Kind::snapshot, trigger, 200, 95},
        {Kind::snapshot, clear, 200, 95},
    };
    const char* kinds[] = {"button", "fader", "snapshot"};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(kinds[(int)c.kind]) + ", " + c.write.what);
        playAndSelect(c.kind);
        c.write.apply();
        pumpMessages(50);
        EXPECT_EQ(out(0, 10), c.button);
        EXPECT_EQ(out(1, 10), c.fader);
        if (c.fader != 0)
            EXPECT_EQ(fader(0).getValue(), 128.0);
        if (c.button != 0)
            EXPECT_TRUE(button(0).getToggleState());
        closeAndForget();
    }
}

// A renamed cell shows and sends its new name at once.
TEST_F(ShowControlPropertiesTest, ARenamedCellShowsItsNewName)
{
    for (Kind kind : {Kind::button, Kind::fader})
    {
        playAndSelect(kind);
        prefs().nameEditor.setText("Front wash", false);
        prefs().nameEditor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        pumpMessages(50); // the editor tells of Return on the message loop
        if (kind == Kind::button)
        {
            EXPECT_EQ(button(0).getButtonText(), "Front wash");
            EXPECT_TRUE(feedback.sent.contains("/sc/btn/label/1/1/1 'Front wash'"));
        }
        else
        {
            EXPECT_EQ(fader(0).text.trim(), "Front wash");
            EXPECT_TRUE(feedback.sent.contains("/sc/fade/label/1/1 'Front wash'"));
        }
        closeAndForget();
    }
}

// The dialog's labels are plain text: none holds a control character, which the font
// would draw as a box.
TEST_F(ShowControlPropertiesTest, TheLabelsHoldNoControlCharacters)
{
    open();
    auto& p = prefs();
    EXPECT_EQ(p.momentaryButton.getButtonText(), "Momentary (flash)");
    for (juce::Button* b : {(juce::Button*)&p.momentaryButton, (juce::Button*)&p.overrideButton,
                            (juce::Button*)&p.clearButton, (juce::Button*)&p.triggerButton})
    {
        const auto text = b->getButtonText();
        SCOPED_TRACE(text);
        for (auto ch : text)
            EXPECT_GE((int)ch, 0x20);
    }
}

// Edit mode is ended by the edit button or by the dialog's close button: either way the
// dialog goes, the edit button is off, and the next click on the look button plays it
// again (dimmer 1 back to 200 after the button was stopped).
TEST_F(ShowControlPropertiesTest, EveryWayOutOfEditModeTurnsTheEditButtonOff)
{
    struct Case
    {
        const char* what;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"the edit button",
         [this] { panel().getMasters().editButton.setToggleState(false, juce::sendNotificationSync); }},
        {"the dialog's close button",
         [this]
         {
             auto* close = prefs().getCloseButton();
             ASSERT_NE(close, nullptr);
             close->triggerClick();
             pumpMessages(50);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        cell(0, lookOf(1, 200), -1);
        open();
        auto& edit = panel().getMasters().editButton;
        edit.setToggleState(true, juce::sendNotificationSync);
        ASSERT_TRUE(prefs().isVisible());
        ASSERT_TRUE(panel().isEditMode());
        c.leave();
        EXPECT_FALSE(prefs().isVisible());
        EXPECT_FALSE(panel().isEditMode());
        EXPECT_FALSE(edit.getToggleState());
        click(button(0));
        EXPECT_EQ(out(0), 200);
        closeAndForget();
    }
}
