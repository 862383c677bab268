#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "support/ProgramScenario.h"

#include <gtest/gtest.h>

// A show opens with the library window and the device browser, their buttons on.
TEST(ShowOpenWindows, LibraryAndDeviceBrowserComeUpWithTheShow)
{
    ProgramScenario program;
    const auto show = program.makeShow("Show.omb");
    program.start(show);
    ASSERT_EQ(program.openShowPath(), show.getFullPathName()) << program.consoleText();
    ASSERT_NE(mainWindow, nullptr);

    EXPECT_NE(libraryWindow, nullptr);
    EXPECT_NE(devicesWindow, nullptr);
    EXPECT_TRUE(mainWindow->getButton(MainWindow::librarySlot).getToggleState());
    EXPECT_TRUE(mainWindow->getButton(MainWindow::devicesSlot).getToggleState());
}
