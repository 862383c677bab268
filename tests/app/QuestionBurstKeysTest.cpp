#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "commandline/CliPanel.h"
#include "cuelists/CuelistWindow.h"
#include "database/CuelistModel.h"
#include "database/GroupModel.h"
#include "database/LookModel.h"
#include "database/ShowControlModel.h"
#include "database/TweakModel.h"
#include "showcontrol/ShowControlPanel.h"
#include "showcontrol/ShowControlWindow.h"
#include "support/LockingProcess.h"
#include "support/ProgramScenario.h"
#include "support/RequiredTool.h"
#include "support/TestSupport.h"
#include "support/XKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace
{
// A look button of dimmer 1 at 20 in cell 0, playing.
void playLookButton(ProgramScenario& program)
{
    GroupModel group;
    ASSERT_TRUE(group.createGroup(true, "Dim", "", {1u}, -1));
    LookModel look;
    ASSERT_TRUE(look.createLook("Low", "", false, -1));
    TweakModel tweak;
    ASSERT_TRUE(tweak.createTweak(look.id, group.id, -1));
    tweak.addAttributeValue(0, 20);
    ShowControlModel row;
    ASSERT_TRUE(row.createShowControl(look.id, -1));
    row.setIntField("PositionInGrid", 0);
    row.setIntField("IsButton", 1);
    mainWindow->toggleWindow(9);
    ASSERT_NE(showControlWindow, nullptr);
    auto& cell =
        *dynamic_cast<ShowControlWindow*>(showControlWindow)->getPanel().getButtons().getButtons()[0];
    ASSERT_TRUE(program.runUntil([&] { return cell.isShowing(); }));
    ProgramScenario::click(cell);
    ASSERT_TRUE(program.dmx.waitForChannel(1, 20)) << program.consoleText();
}

// Something in the programmer, not saved.
void fillProgrammer(ProgramScenario& program)
{
    ASSERT_TRUE(program.typeLine("1 @ 10"));
    ASSERT_TRUE(
        program.runUntil([] { return programmerWindow != nullptr && programmerWindow->isShowing(); }));
    ASSERT_TRUE(program.dmx.waitForChannel(1, 25)); // 10 % of 255
}

// A stored cuelist open in the editor, a cue added to it and not saved.
void editCuelist(ProgramScenario& program)
{
    LookModel look;
    ASSERT_TRUE(look.createLook("Look", "", false, 1));
    CuelistModel act;
    ASSERT_TRUE(act.createCuelist("Act 1", "", 1));
    mainWindow->openCuelistEditor(act.id);
    auto* editor = dynamic_cast<CuelistWindow*>(cuelistWindow);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(program.runUntil([&] { return editor->isShowing(); }));
    ASSERT_TRUE(editor->addNewCueByNumber(1));
    ASSERT_TRUE(program.runUntil([&] { return editor->getTable().isModified(); }));
}

// A show on which `prepare` readies the window that `window` names; null after a failure.
SnapWindow* readyWindow(ProgramScenario& program, const std::function<void(ProgramScenario&)>& prepare,
                        SnapWindow** window)
{
    program.start(program.makeShow("Burst.omb"));
    if (!program.dmx.waitForChannel(1, 0))
        return nullptr;
    prepare(program);
    if (testing::Test::HasFatalFailure() || *window == nullptr || (*window)->getCloseButton() == nullptr)
        return nullptr;
    return *window;
}

// Clicks the window's close button for real; once its question shows, notes the
// question in `asked` and answers it with `answer`.
void closeAndAnswer(ProgramScenario& program, XInput& keys, SnapWindow& window, juce::String& asked,
                    std::function<void(juce::Component& box)> answer)
{
    program.step(
        [&asked, answer]
        {
            auto* box = ProgramScenario::modalComponent();
            if (box == nullptr || !box->isShowing())
                return false;
            asked = box->getName();
            answer(*box);
            return true;
        });
    keys.click(*window.getCloseButton());
}

// The show started with dimmer 1 at 20 % in the programmer (what a cue records), a
// second gone by, so that what comes next is an action of its own, and then written by
// another program, which holds its lock; null when something on the way failed.
std::unique_ptr<LockingProcess> startThenLock(ProgramScenario& program, const juce::File& show)
{
    program.start(show);
    if (!program.dmx.waitForChannel(1, 0) || !program.typeLine("1 @ 20") ||
        !program.dmx.waitForChannel(1, 51))
    {
        ADD_FAILURE() << program.consoleText();
        return nullptr;
    }
    const auto since = juce::Time::getMillisecondCounter();
    program.runUntil([&] { return juce::Time::getMillisecondCounter() - since > 1000; }, 2000);
    auto other = std::make_unique<LockingProcess>(show, LockingProcess::Kind::immediate);
    if (!other->locked)
        return nullptr;
    return other;
}
} // namespace

// A window is closed by a real click on its close button and asks first. The operator,
// as the prompt asks, types Escape, a line and Return at once: Escape answers the
// question with what changes nothing (the window stays), and the line with its Return
// reaches the command line as it would have without the box: the wire shows 60 % of
// 255, truncated, 153.
TEST(QuestionBurstKeys, TheLineTypedWithTheEscapeThatAnswersAQuestionReachesTheWire)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    struct Case
    {
        const char* what;
        const char* question;
        std::function<void(ProgramScenario&)> prepare;
        SnapWindow** window;
    };
    const Case cases[] = {
        {"show control with a button playing", "Really stop show?", playLookButton, &showControlWindow},
        {"the programmer with unsaved contents", "Programmer contents not yet saved", fillProgrammer,
         &programmerWindow},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProgramScenario program;
        const ProgrammerContentsDropped dropContents;
        auto* window = readyWindow(program, c.prepare, c.window);
        ASSERT_NE(window, nullptr);

        juce::String asked;
        closeAndAnswer(program, keys, *window, asked,
                       [&keys](juce::Component&)
                       {
                           keys.press("Escape");
                           keys.type("1 @ 60");
                           keys.press("Return");
                       });
        EXPECT_TRUE(program.dmx.waitForChannel(1, 153)) << program.consoleText();
        EXPECT_TRUE(program.stepsDone());
        EXPECT_EQ(asked, c.question);
        EXPECT_EQ(*c.window, window) << "the window closed: the question took a key for Yes";
    }
}

// A window closed by a real click on its close button asks first and closes on a real
// click on the answer "No". Nothing else is left with the keys, so the
// Escape, line and Return typed next reach the command line: the wire shows 30 % of
// 255, truncated, 76.
TEST(QuestionBurstKeys, TheLineTypedAfterAQuestionClosedItsWindowReachesTheWire)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    struct Case
    {
        const char* what;
        const char* question;
        std::function<void(ProgramScenario&)> prepare;
        SnapWindow** window;
        bool clickNo; // a click on "No", or Escape
    };
    const Case cases[] = {
        {"the cuelist editor with a cue added, No clicked", "Save cuelist", editCuelist, &cuelistWindow,
         true},
        {"the cuelist editor with a cue added, Escape", "Save cuelist", editCuelist, &cuelistWindow, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProgramScenario program;
        const ProgrammerContentsDropped dropContents;
        auto* window = readyWindow(program, c.prepare, c.window);
        ASSERT_NE(window, nullptr);

        juce::String asked;
        closeAndAnswer(program, keys, *window, asked,
                       [&keys, clickNo = c.clickNo](juce::Component& box)
                       {
                           if (!clickNo)
                               keys.press("Escape");
                           else
                               for (auto* child : box.getChildren())
                                   if (auto* button = dynamic_cast<juce::Button*>(child);
                                       button && button->getButtonText() == "No")
                                       keys.click(*button);
                       });
        ASSERT_TRUE(program.runUntil([&] { return *c.window == nullptr; })) << "the window stayed";
        // Taken with the close, before anything else runs: keys typed however soon
        // after it reach the main window, whose command line has claimed them, not
        // wherever the X server sends keys whose window is gone.
        const auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_TRUE(focused != nullptr && (focused == mainWindow || mainWindow->isParentOf(focused)));
        EXPECT_TRUE(mainWindow->getPeer() != nullptr && mainWindow->getPeer()->isFocused());
        EXPECT_TRUE(program.stepsDone());
        EXPECT_EQ(asked, c.question);

        keys.press("Escape");
        keys.type("1 @ 30");
        keys.press("Return");
        EXPECT_TRUE(program.dmx.waitForChannel(1, 76)) << program.consoleText();
    }
}

// Another program writes the show. The operator types a line that changes the show and
// then the next line with its Return, while the program waits on the other's lock, or
// so soon that the line waits in the program's own queue. The "Show in use" box that
// ends the wait came after those keys: they are not its answer. The box stays until
// answered once it is there; the next line then reaches the command line as typed: the
// wire shows 50 % of 255, truncated, 127. (A line that still meets the lock is told in a
// box of its own: CommandLineShowTest.EachLineUnderAnotherProgramsLockIsToldOnItsOwn.)
TEST(QuestionBurstKeys, KeysTypedWhileTheProgramWaitsOnALockAreNotTheAnswerOfItsBox)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    OMBRA_REQUIRE_TOOL(juce::File("/usr/bin/sqlite3").existsAsFile(), "the sqlite3 program is not installed");
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    struct Case
    {
        const char* what;
        int typedAfterMs; // after the first line's Return; -1: in the same burst
    };
    // The test's own thread is the program's, and waits with it: a line typed during the
    // wait comes from a thread of its own. Typed after 400 ms it comes during the wait
    // of a second or so; typed later than the box, it would be the box's.
    const Case cases[] = {{"typed during the wait", 400}, {"typed in the same burst", -1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProgramScenario program;
        const ProgrammerContentsDropped dropContents;
        auto other = startThenLock(program, program.makeShow("Held.omb"));
        ASSERT_NE(other, nullptr);
        juce::StringArray asked;
        program.step(
            [&]
            {
                auto* box = ProgramScenario::modalComponent();
                if (box == nullptr || !box->isShowing())
                    return false;
                asked.add(box->getName());
                other.reset();
                keys.press("Return");
                return true;
            },
            20000);
        const auto typeNextLine = [](XInput& input)
        {
            input.type("1 @ 50");
            input.press("Return");
        };
        keys.press("Escape");
        keys.type("rec cue 9");
        keys.press("Return");
        std::thread typist;
        if (c.typedAfterMs < 0)
            typeNextLine(keys);
        else
            typist = std::thread(
                [&, after = c.typedAfterMs]
                {
                    juce::Thread::sleep(after);
                    XInput meanwhile;
                    typeNextLine(meanwhile);
                });

        EXPECT_TRUE(program.dmx.waitForChannel(1, 127)) << program.consoleText();
        if (typist.joinable())
            typist.join();
        EXPECT_TRUE(program.runSteps())
            << "a box the test waited for never came: " << asked.joinIntoString(", ");
        EXPECT_EQ(asked, juce::StringArray{"Show in use"});
    }
}

// Another program writes the show; the operator types a line that changes it and holds
// its Return down. The "Show in use" box comes while the key still repeats: it was
// answered by a repeat, or by the release, of a Return pressed before it was there. The
// box stays through the repeats and the release, and is answered by the next Return.
// A Return let go while the program waited, its release not read yet when the box
// came, is no longer held: the next Return answers at once (it was swallowed).
TEST(QuestionBurstKeys, AReturnHeldFromBeforeABoxIsNotItsAnswer)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    OMBRA_REQUIRE_TOOL(juce::File("/usr/bin/sqlite3").existsAsFile(), "the sqlite3 program is not installed");
    ignoreXErrorsLikeTheProgram();
    XInput keys;
    ASSERT_TRUE(keys.available());
    const struct
    {
        const char* what;
        int heldMs; // from the line's Return on; the box comes after a second's wait
    } cases[] = {{"held through the box", -1}, {"let go during the wait", 100}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProgramScenario program;
        const ProgrammerContentsDropped dropContents;
        auto other = startThenLock(program, program.makeShow("Held.omb"));
        ASSERT_NE(other, nullptr);

        juce::StringArray asked;
        juce::uint32 shownAt = 0;
        bool answered = false;
        program.step(
            [&]
            {
                auto* box = ProgramScenario::modalComponent();
                if (box == nullptr || !box->isShowing())
                    return false;
                const auto now = juce::Time::getMillisecondCounter();
                if (shownAt == 0)
                {
                    shownAt = now;
                    asked.add(box->getName());
                }
                // A key held repeats 25 times a second from 660 ms on.
                if (c.heldMs < 0 && now - shownAt < 1200)
                    return false;
                if (c.heldMs < 0 && now - shownAt < 1700)
                {
                    keys.hold("Return", false);
                    return false;
                }
                if (now - shownAt < 1900)
                    return false;
                answered = true;
                other.reset();
                keys.press("Return");
                return true;
            },
            30000);
        keys.press("Escape");
        keys.type("rec cue 9");
        keys.hold("Return", true);
        // The test's thread waits with the program: the key is let go from another.
        std::thread letGo;
        if (c.heldMs >= 0)
            letGo = std::thread(
                [ms = c.heldMs]
                {
                    juce::Thread::sleep(ms);
                    XInput().hold("Return", false);
                });
        const bool done = program.runSteps();
        if (letGo.joinable())
            letGo.join();
        keys.hold("Return", false);
        EXPECT_TRUE(done) << "the box went before the test answered it: " << asked.joinIntoString(", ");
        EXPECT_TRUE(answered);
        EXPECT_EQ(asked, juce::StringArray{"Show in use"});
        // The one Return answers the box.
        EXPECT_TRUE(program.runUntil([] { return ProgramScenario::modalComponent() == nullptr; }, 5000));
        if (ProgramScenario::modalComponent() != nullptr)
            keys.press("Escape");
    }
}
