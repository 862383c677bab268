#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "base/TalvoEventObserver.h"
#include "commandline/CliPanel.h"
#include "remote/TalvoEventHandler.h"
#include "support/ProgramScenario.h"

#include <gtest/gtest.h>

namespace
{
bool handlerIdle()
{
    return talvoEventHandler != nullptr && !talvoEventHandler->isTimerRunning();
}

juce::KeyPress command(char key)
{
    return juce::KeyPress(key, juce::ModifierKeys::commandModifier, 0);
}

// Which of the main window's window buttons are on.
std::vector<bool> windowsOpen()
{
    std::vector<bool> open;
    for (int slot = 0; slot < MainWindow::numSlots; ++slot)
        open.push_back(mainWindow->getButton((MainWindow::Slot)slot).getToggleState());
    return open;
}
} // namespace

// The show maps ctrl + C, ctrl + A and ctrl + V to windows; typed in the console's
// input line the keys copy, select and paste instead, and no window opens.
TEST(ConsoleKeys, ClipboardKeysInTheInputLineComeBeforeTheShowsMappings)
{
    ProgramScenario program;
    const auto show = program.makeShow("Keys.omb");
    ProgramScenario::execOn(show, "INSERT INTO EventMappings (Source, Event, Action, ActionParam) VALUES "
                                  "(1, 'ctrl + C', 6, ''), (1, 'ctrl + A', 3, ''), (1, 'ctrl + V', 7, '');");
    program.start(show);
    ASSERT_NE(cliPanelPtr, nullptr);
    auto& log = cliPanelPtr->logView.getEditor();
    auto& line = cliPanelPtr->cmdText;
    ASSERT_TRUE(program.runUntil([&] { return log.getTotalNumChars() > 20; }));
    line.grabKeyboardFocus();
    ASSERT_TRUE(line.hasKeyboardFocus(false));
    ASSERT_TRUE(program.runUntil(handlerIdle));
    const auto openBefore = windowsOpen(); // the show opened the library and devices

    // Text selected in the log (which never takes the focus) is copied from the line.
    log.setHighlightedRegion({2, 12});
    const auto selected = log.getHighlightedText();
    ASSERT_EQ(selected.length(), 10);
    juce::SystemClipboard::copyTextToClipboard("before");
    // The keys go to the line as its window hands them on: the X focus itself may
    // wander to other test programs' windows on the shared display.
    ASSERT_TRUE(line.keyPressed(command('c')));
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), selected);

    // Select all takes the line's text, whose selection copy then prefers.
    line.setText("g1 @ 50", false);
    ASSERT_TRUE(line.keyPressed(command('a')));
    EXPECT_EQ(line.getHighlightedRegion(), juce::Range<int>(0, 7));
    ASSERT_TRUE(line.keyPressed(command('c')));
    EXPECT_EQ(juce::SystemClipboard::getTextFromClipboard(), "g1 @ 50");

    // Paste replaces the selection with the whole text, character by character as
    // typing would: the text goes round the event handler, which hands keys to the line while it
    // has the keyboard. Should another program's window on the shared display hold the
    // X focus just then, the key is handed on here as the line would take it.
    struct HandOn : TalvoEventObserver
    {
        explicit HandOn(CmdText& l) : line(l) {}
        bool handleEvent(TalvoEvent* event) override
        {
            if (dynamic_cast<TalvoEventKbd*>(event) == nullptr || line.hasKeyboardFocus(false))
                return true;
            line.handleEvent(event);
            return false;
        }
        CmdText& line;
    } handOn(line);
    talvoEventHandler->addObs(&handOn);
    ASSERT_TRUE(line.keyPressed(command('v')));
    const bool pasted = program.runUntil([&] { return line.getText() == "g1 @ 50"; });
    talvoEventHandler->deleteObs(&handOn);
    ASSERT_TRUE(pasted) << line.getText();

    ASSERT_TRUE(program.runUntil(handlerIdle));
    EXPECT_EQ(windowsOpen(), openBefore);
    EXPECT_EQ(cuelistWindow, nullptr);
}

// Without a show there are no mappings, yet Escape starts a command as the prompt
// says; the line is refused on Return and starts no engine.
TEST(ConsoleKeys, WithoutAShowEscapeStartsACommandAndReturnIsRefused)
{
    ProgramScenario program;
    program.start();
    ASSERT_NE(cliPanelPtr, nullptr);
    ASSERT_TRUE(program.openShowPath().isEmpty());
    auto& line = cliPanelPtr->cmdText;
    line.giveAwayKeyboardFocus();
    ASSERT_FALSE(line.hasKeyboardFocus(false));
    EXPECT_EQ(cliPanelPtr->promptLabel.getText(), "Press ESC to start command");

    // Escape reaches the event handler as the windows' key listener hands it over.
    talvoEventHandler->queueKeyEvent(TalvoEventKbd({juce::KeyPress::escapeKey, 0, 0}, true));
    talvoEventHandler->queueKeyEvent(TalvoEventKbd({juce::KeyPress::escapeKey, 0, 0}, false));
    // The line asks for the keyboard and says so. Read at once, as the handler has
    // dispatched the keys: whether the X focus follows, and stays, is up to the shared
    // display, where other test programs' windows come and go and take it.
    talvoEventHandler->timerCallback();
    EXPECT_EQ(cliPanelPtr->promptLabel.getText(), "Waiting for input...");
    ASSERT_TRUE(program.runUntil(handlerIdle));

    // The line Return carries out (typed keys need the focus, which another window
    // may take under load; the refusal does not).
    program.pressOnNextBox(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_FALSE(cliPanelPtr->executeCmd("g1@50"));
    ASSERT_TRUE(program.runSteps());
    ASSERT_EQ(program.boxes().size(), 1u);
    EXPECT_EQ(program.boxes()[0].title, "No show found!");
    EXPECT_FALSE(ProgramScenario::consoleText().contains("[DMX engine] Started!"));

    // A show opened afterwards starts the engine: its start comes after the show's.
    const auto show = program.makeShow("Later.omb");
    const int before = ProgramScenario::consoleText().length();
    ASSERT_TRUE(program.secondLaunch(show));
    ASSERT_TRUE(
        program.runUntil([] { return ProgramScenario::consoleText().contains("[DMX engine] Started!"); }));
    EXPECT_GE(ProgramScenario::consoleText().indexOf("[DMX engine] Started!"), before);
}
