#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "base/TalvoEvent.h"
#include "remote/TalvoEventHandler.h"
#include "support/ProgramScenario.h"

#include <gtest/gtest.h>

namespace
{
// What the Encoder Wing's driver hands the event handler when its key 8 goes down
// (new shows map it to the Show Control window's button).
WingEvent encoderWingKey8()
{
    WingEvent event;
    event.wingType = 7;
    event.kind = 1;
    event.keys.push_back({0, 8, true});
    return event;
}

struct Trigger
{
    const char* how;
    std::function<void()> send;
};
} // namespace

// The window action (action 9) flips the Show Control button. In the player that
// window is the only one and holds the menus: the action asks to quit, once, and "No"
// keeps the window playing. (Ending on "Yes" is checked on the real process, in
// PlayerKeepsWindowTest.)
TEST(PlayerKeepsWindow, TheShowControlActionAsksOnceAndNoKeepsTheWindow)
{
    const Trigger triggers[] = {
        {"Encoder Wing key 8", [] { talvoEventHandler->queueWingEvent(encoderWingKey8()); }},
        // A window key runs its mapping on the way down and again on the way up.
        {"a key mapped to the action",
         []
         {
             talvoEventHandler->queueKeyEvent(TalvoEventKbd({juce::KeyPress::F9Key, 0, 0}, true));
             talvoEventHandler->queueKeyEvent(TalvoEventKbd({juce::KeyPress::F9Key, 0, 0}, false));
         }},
    };
    for (const auto& trigger : triggers)
    {
        SCOPED_TRACE(trigger.how);
        ProgramScenario program;
        const auto show = program.makeShow("Played.omb");
        ProgramScenario::execOn(show, "INSERT INTO EventMappings(Source, Event, Action, ActionParam) "
                                      "VALUES(1, 'F9', 9, '')");
        program.startPlayerOn(show);
        ASSERT_EQ(program.openShowPath(), show.getFullPathName());
        ASSERT_NE(showControlWindow, nullptr);
        ASSERT_NE(talvoEventHandler, nullptr);

        program.step(
            [&]
            {
                trigger.send();
                return true;
            });
        program.pressOnNextBox(juce::KeyPress(juce::KeyPress::escapeKey));
        program.answerBoxesUntilQuiet(juce::KeyPress(juce::KeyPress::escapeKey));
        ASSERT_TRUE(program.runSteps());

        ASSERT_GE(program.boxes().size(), 1u);
        EXPECT_EQ(program.boxes()[0].title, "About to exit Ombra!");
        EXPECT_EQ(program.boxes().size(), 1u);
        EXPECT_EQ(ProgramScenario::modalComponent(), nullptr);
        EXPECT_FALSE(juce::MessageManager::getInstance()->hasStopMessageBeenSent());
        ASSERT_NE(showControlWindow, nullptr);
        EXPECT_TRUE(showControlWindow->isVisible());
        EXPECT_EQ(showControlWindow->getName(), "Ombra Show Player");
        EXPECT_EQ(program.openShowPath(), show.getFullPathName());
    }
}
