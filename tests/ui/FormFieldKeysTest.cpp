#include "cuelists/CueCellDialogs.h"
#include "cuelists/CueTableColumns.h"
#include "database/CueModel.h"
#include "preferences/ControllerComponent.h"
#include "ui/AlertPromptHost.h"
#include "ui/SnapWindow.h"
#include "windows/LibraryCommands.h"
#include "windows/LibraryTestSupport.h"

#include "app/XEventQueueWatch.h"
#include "support/TestSupport.h"
#include "support/XKeys.h"

#include <functional>

namespace
{
bool formKeysRunUntil(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        pumpMessages(10);
    }
    return true;
}

// Types into the next box as soon as it is up, without waiting for its window to have
// the focus: one key every 15 ms, as a quick hand does, then Return. Boxes that come up after it
// (a refusal) are noted and closed, and so is a box still up after 20 s.
class FormKeysTypist : private juce::Timer
{
public:
    FormKeysTypist(XInput& keys, juce::String text) : keys(keys), text(std::move(text)) { startTimer(15); }

    juce::StringArray laterBoxes;

private:
    void timerCallback() override
    {
        auto* box = dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent());
        if (box == nullptr || !box->isShowing())
            return;
        if (typedInto == nullptr)
        {
            typedInto = box;
            started = juce::Time::getMillisecondCounter();
        }
        if (box != typedInto.getComponent())
        {
            laterBoxes.add(box->getName());
            box->exitModalState(0);
            return;
        }
        if (next < text.length())
            keys.type(text.substring(next, next + 1));
        else if (next == text.length())
            keys.press("Return");
        else if (juce::Time::getMillisecondCounter() - started > 20000)
        {
            laterBoxes.add("still up after 20 s");
            box->exitModalState(0);
        }
        ++next;
    }

    XInput& keys;
    const juce::String text;
    int next = 0;
    juce::uint32 started = 0;
    juce::Component::SafePointer<juce::Component> typedInto;
};

struct FormKeysBox
{
    const char* box;
    const char* typed;
    // Opens the box on the cue (of its cuelist) and gives what was kept of the typing.
    std::function<juce::String(int cuelistId, int cueId)> openAndRead;
    const char* expected;
};

class FormFieldKeys : public LibraryShowTest
{
protected:
    juce::String cueField(const char* column, int cueId)
    {
        return text("SELECT " + juce::String(column) + " FROM Cues WHERE CueID=?", {cueId});
    }
    juce::String named(const char* table, const juce::String& name)
    {
        return juce::String(count("SELECT COUNT(*) FROM " + juce::String(table) + " WHERE Name=?", {name}));
    }
};
} // namespace

// Every box that asks for text opens with the caret in its first field: what the
// operator types with real keys at once after it opens lands there and is what the
// box answers. The field's old text is typed over.
TEST_F(FormFieldKeys, WhatIsTypedAtOnceLandsInTheFirstField)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    const XEventQueueWatch queueWatch; // as the program reads its events
    XFocusedLine main(keys, {0, 0, 400, 200});

    const FormKeysBox boxes[] = {
        {"New cuelist...", "Zeta",
         [this](int, int)
         {
             LibraryCommands::createItem(LibraryCommands::newCuelist);
             return named("Cuelists", "Zeta");
         },
         "1"},
        {"New cue...", "Zeta",
         [this](int, int)
         {
             LibraryCommands::createItem(LibraryCommands::newCue);
             return named("Looks", "Zeta");
         },
         "1"},
        {"Description", "Zeta",
         [this](int cuelistId, int cueId)
         {
             CueCellDialogs(cuelistId, {cueId}).editDescription("Old");
             return cueField("Name", cueId);
         },
         "Zeta"},
        {"In", "3",
         [this](int cuelistId, int cueId)
         {
             CueCellDialogs(cuelistId, {cueId}).editTiming(CueTableColumns::fadeIn, "1.00");
             return juce::String(cueField("FadeInTime", cueId).getDoubleValue());
         },
         "3"},
        {"Out", "4",
         [this](int cuelistId, int cueId)
         {
             CueCellDialogs(cuelistId, {cueId}).editTiming(CueTableColumns::fadeOut, "1.00");
             return juce::String(cueField("FadeOutTime", cueId).getDoubleValue());
         },
         "4"},
        {"Cue No", "7",
         [this](int cuelistId, int cueId)
         {
             CueCellDialogs(cuelistId, {cueId}).editNumber("1");
             return cueField("NumberMajor", cueId);
         },
         "7"},
        {"Save contents as a new cuelist...", "Zeta",
         [](int, int)
         {
             const auto asked = CueCellDialogs::askNewCuelist();
             return asked ? asked->name : juce::String("(cancelled)");
         },
         "Zeta"},
        // Its first field follows a list of actions.
        {"Controller event", "Zeta",
         [](int, int)
         {
             int action = 1;
             juce::String parameter = "old";
             ControllerComponent::editAction("Edit event", action, parameter);
             return parameter;
         },
         "Zeta"},
    };
    AlertPromptHost host;
    auto* previous = PromptService::setHost(&host);
    int number = 0;
    for (const auto& box : boxes)
    {
        SCOPED_TRACE(box.box);
        ++number;
        const int cuelistId = cuelist("Act " + juce::String(number), number);
        CueModel cue;
        ASSERT_TRUE(cue.createCue(cuelistId, look("Look " + juce::String(number), number)));
        ASSERT_TRUE(main.takeKeys());
        FormKeysTypist typist(keys, box.typed);
        EXPECT_EQ(box.openAndRead(cuelistId, cue.id), box.expected);
        EXPECT_EQ(typist.laterBoxes.joinIntoString("; "), "");
    }
    PromptService::setHost(previous);
}

namespace
{
// A window with a button and two fields: a text field and a label edited on a click.
struct FormKeysPanel : juce::Component
{
    FormKeysPanel()
    {
        for (auto* c : std::initializer_list<juce::Component*>{&button, &field, &label})
            addAndMakeVisible(*c);
        label.setEditable(true, true);
        button.setBounds(10, 10, 100, 30);
        field.setBounds(10, 60, 200, 30);
        label.setBounds(10, 110, 200, 30);
        setSize(300, 160);
    }
    juce::TextButton button{"Button"};
    juce::TextEditor field;
    juce::Label label;
};
} // namespace

// A field clicked in a window that does not have the keys takes what is typed at once
// (typed 100 ms after the click), whatever held the keys in that window before and
// however short the click.
TEST_F(FormFieldKeys, AClickedFieldTakesWhatIsTypedAtOnce)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    const XEventQueueWatch queueWatch;
    XFocusedLine main(keys, {0, 0, 400, 200});
    FormKeysPanel panel;
    SnapWindow window(snapCuelistEditor, "Panel");
    window.setContentNonOwned(&panel, true);
    window.setTopLeftPosition(500, 0);
    window.setVisible(true);
    ASSERT_TRUE(formKeysRunUntil([&] { return panel.isShowing(); }));

    struct Click
    {
        const char* what;
        bool label;
        bool buttonHadTheKeys;
        int holdMs;
    };
    const Click clicks[] = {
        {"field", false, false, 50},
        {"field, button had the keys", false, true, 50},
        {"field, quick click", false, false, 0},
        {"label", true, false, 50},
        {"label, button had the keys", true, true, 50},
        {"label, quick click", true, false, 0},
    };
    for (const auto& c : clicks)
    {
        SCOPED_TRACE(c.what);
        panel.field.setText("", false);
        panel.label.setText("", juce::dontSendNotification);
        if (c.buttonHadTheKeys)
        {
            keys.click(panel.button);
            ASSERT_TRUE(formKeysRunUntil([&] { return panel.button.hasKeyboardFocus(false); }));
        }
        ASSERT_TRUE(main.takeKeys());
        keys.click(c.label ? static_cast<juce::Component&>(panel.label) : panel.field, c.holdMs);
        pumpMessages(100);
        keys.type("42");
        auto typed = [&]
        {
            auto* editor = panel.label.getCurrentTextEditor();
            return c.label ? (editor != nullptr ? editor->getText() : panel.label.getText())
                           : panel.field.getText();
        };
        EXPECT_TRUE(formKeysRunUntil([&] { return typed().contains("42"); }, 3000)) << typed();
        keys.press("Return");
        EXPECT_TRUE(formKeysRunUntil(
            [&] { return (c.label ? panel.label.getText() : panel.field.getText()) == "42"; }, 3000));
        // Once its focus has come (on a loaded machine, after the Return), the window
        // takes the keys itself again as before.
        EXPECT_TRUE(formKeysRunUntil([&] { return window.getWantsKeyboardFocus(); }, 3000));
    }
}
