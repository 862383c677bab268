#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "commandline/CliPanel.h"
#include "programmer/LeftTabbedArea.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "support/ProgramScenario.h"
#include "support/TestSupport.h"
#include "windows/DevicesWindow.h"

#include <gtest/gtest.h>

namespace
{
// Types the line into the command line as the event handler hands keys over, then
// Return. The handler hands keys only to a line that has the keyboard: afterwards
// the programmer must not have taken it, else the next line's keys go elsewhere.
::testing::AssertionResult typeLine(ProgramScenario& program, const juce::String& line)
{
    if (!program.typeLine(line))
        return ::testing::AssertionFailure() << "\"" << line << "\" was not carried out";
    pumpMessages(200);
    // A tab switch of the programmer must not take the keyboard into its window. (How
    // the windows pass the X focus between them is the window manager's business.)
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    auto* programmer = ProgrammerWindow::current();
    if (focused != nullptr && programmer != nullptr && programmer->isParentOf(focused))
        return ::testing::AssertionFailure() << "after \"" << line << "\" the keyboard is with "
                                             << focused->getTopLevelComponent()->getName();
    return ::testing::AssertionSuccess();
}

// The test show (device 1, a dimmer on channel 1) with a second dimmer, device 2 on channel 2.
juce::File showOfTwoDimmers(ProgramScenario& program, const juce::String& name)
{
    const auto show = program.makeShow(name);
    ProgramScenario::execOn(show, "INSERT INTO PatchedFixtures(FixtureModeID, CustomName, DmxUniverse, "
                                  "DmxChannel, DeviceNumber) VALUES(-1, 'Dim2', 0, 1, 2);");
    return show;
}
} // namespace

// The programmer switches its tabs by itself when a typed line selects devices (to
// "Attributes") or starts an effect (to "Effect Params"). The command line keeps the
// keyboard, so the keys of the next line still reach it.
TEST(CommandLineKeys, LinesTypedInARowKeepTheKeyboardWhileTheProgrammerSwitchesTabs)
{
    ProgramScenario program;
    const auto show = showOfTwoDimmers(program, "Keys.omb");
    const auto script = program.home.supportFolder().getChildFile("Macros/Level.py");
    ASSERT_TRUE(script.getParentDirectory().createDirectory());
    ASSERT_TRUE(script.replaceWithText("import _DmxApi as dmx\n"
                                       "if dmx.QueryParams():\n"
                                       "    dmx.AddParam(\"Level\", \"%\", 0.0, 1.0, 1.0, False)\n"
                                       "    dmx.QueryParamsComplete()\n"
                                       "else:\n"
                                       "    for d in range(dmx.GetNumSelDevices()):\n"
                                       "        dmx.SetDimmer(d, dmx.GetParamVal(\"Level\"))\n"));
    program.start(show);
    ASSERT_NE(cliPanelPtr, nullptr);
    // Nothing left to ask about when the program ends, however the test ends.
    const ProgrammerContentsDropped dropContents;
    mainWindow->getButton(MainWindow::devicesSlot).setToggleState(true, juce::sendNotificationSync);
    mainWindow->getButton(MainWindow::programmerSlot).setToggleState(true, juce::sendNotificationSync);
    auto* programmer = ProgrammerWindow::current();
    ASSERT_NE(programmer, nullptr);
    ASSERT_NE(DevicesWindow::current(), nullptr);
    auto& tabs = programmer->getPanel().getTabs();
    ProgramScenario::click(*tabs.getTabbedButtonBar().getTabButton(1));
    ASSERT_EQ(tabs.getCurrentTabIndex(), 1);

    // What Escape does: the command line takes the keyboard.
    cliPanelPtr->grabFocus();
    ASSERT_TRUE(program.runUntil([] { return cliPanelPtr->cmdText.hasKeyboardFocus(false); }));

    ASSERT_TRUE(typeLine(program, "1 @ 50"));
    EXPECT_EQ(tabs.getCurrentTabIndex(), 0);
    EXPECT_TRUE(program.dmx.waitForChannel(1, 127)); // 50 % of 255
    ASSERT_TRUE(typeLine(program, "fx \"Level\" 0.4"));
    EXPECT_EQ(tabs.getCurrentTabIndex(), 1);
    EXPECT_TRUE(program.dmx.waitForChannel(1, 102)); // 40 % of 255
    ASSERT_TRUE(typeLine(program, "2 @ 80"));
    EXPECT_EQ(tabs.getCurrentTabIndex(), 0);
    EXPECT_TRUE(program.dmx.waitForChannel(2, 204)); // 80 % of 255
    EXPECT_EQ(program.dmx.last[0], 102);
}

// The Device Browser closed and opened again while the programmer stays open: the
// programmer hears the new browser's selection, so a typed level goes to the devices
// it names (it went to the devices of the line before, which the programmer kept).
TEST(CommandLineKeys, ALevelAfterTheDeviceBrowserIsOpenedAgainGoesToTheDevicesItNames)
{
    ProgramScenario program;
    const auto show = showOfTwoDimmers(program, "Reopen.omb");
    program.start(show);
    ASSERT_NE(cliPanelPtr, nullptr);
    const ProgrammerContentsDropped dropContents;
    auto& devicesButton = mainWindow->getButton(MainWindow::devicesSlot);
    devicesButton.setToggleState(true, juce::sendNotificationSync);
    cliPanelPtr->grabFocus();
    ASSERT_TRUE(program.runUntil([] { return cliPanelPtr->cmdText.hasKeyboardFocus(false); }));

    ASSERT_TRUE(typeLine(program, "2 @ 40")); // the programmer opens
    ASSERT_NE(ProgrammerWindow::current(), nullptr);
    EXPECT_TRUE(program.dmx.waitForChannel(2, 102)); // 40 % of 255

    ASSERT_NE(DevicesWindow::current(), nullptr);
    ProgramScenario::closeWindow(*DevicesWindow::current());
    ASSERT_TRUE(program.runUntil([] { return DevicesWindow::current() == nullptr; }));
    devicesButton.setToggleState(true, juce::sendNotificationSync);
    ASSERT_NE(DevicesWindow::current(), nullptr);
    cliPanelPtr->grabFocus();
    ASSERT_TRUE(program.runUntil([] { return cliPanelPtr->cmdText.hasKeyboardFocus(false); }));

    ASSERT_TRUE(typeLine(program, "1 @ 60"));
    EXPECT_TRUE(program.dmx.waitForChannel(1, 153)); // 60 % of 255
    pumpMessages(200);
    EXPECT_EQ(program.dmx.last[1], 102); // device 2 keeps its 40 %
}
