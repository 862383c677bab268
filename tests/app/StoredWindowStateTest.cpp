#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/ShowFileCommands.h"
#include "app/ShowSession.h"
#include "app/WindowPointers.h"
#include "database/ThingModel.h"
#include "preferences/PreferencesWindow.h"
#include "support/ProgramScenario.h"
#include "ui/ColourScheme.h"
#include "ui/SnapWindow.h"
#include "ui/StoredSettings.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<int>;

// Rows a show file or the settings file may hold in place of a window state: none
// may size a window beyond the screen or leave it off it.
const char* const hostileStates[] = {
    "0 300 100000000 100000000 frame 0 0 0 0", // beyond any screen
    "40000 40000 40000 40000",
    "fs 0 0 99999999 99999999",                    // full screen over a huge window
    "-5000000 -5000000 500 400",                   // far off the top left
    "100 100 500 400 frame 90000000 90000000 0 0", // a frame of millions
    "nan nan nan nan",
    "100 100 1e9 1e9",
    "garbage",
    "99999999999999999999 0 500 400",
    "100 100 -500 -400",
};

struct Screen
{
    R area{0, 0, 1280, 800};
    Screen()
    {
        SnapWindow::userAreaProvider = [this] { return area; };
    }
    ~Screen() { SnapWindow::userAreaProvider = nullptr; }
};

// Whether the window lies wholly on the area (so no larger than it) and has a size:
// restored at least 300 x 200, or at its default place.
::testing::AssertionResult heldOnScreen(const juce::Component& window, R area)
{
    const auto bounds = window.getBounds();
    if (area.contains(bounds) && bounds.getWidth() >= 200 && bounds.getHeight() >= 200)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << window.getName() << " at " << bounds.toString();
}
} // namespace

// Each hostile state stored for the windows a show opens with: the show opens and
// every window lies on the 1280 x 800 screen at a size it can be laid out at.
TEST(StoredWindowState, HostileShowRowsOpenOnTheScreen)
{
    for (const auto* state : hostileStates)
    {
        SCOPED_TRACE(state);
        Screen screen;
        ProgramScenario program;
        const auto show = program.makeShow("Show.omb");
        for (const juce::String name : {"OmbraPos", "LibraryPos", "DeviceBrowserPos"})
            ProgramScenario::execOn(show, "INSERT INTO Things(Name, Value) VALUES('" + name + "', '" + state +
                                              "'), ('" + name + "Screen', '" + screen.area.toString() + "')");
        program.start(show);
        ASSERT_EQ(program.openShowPath(), show.getFullPathName()) << program.consoleText();
        ASSERT_NE(libraryWindow, nullptr);
        ASSERT_NE(devicesWindow, nullptr);
        for (auto* window : {static_cast<SnapWindow*>(mainWindow), static_cast<SnapWindow*>(libraryWindow),
                             static_cast<SnapWindow*>(devicesWindow)})
            if (!window->isFullScreen())
                EXPECT_TRUE(heldOnScreen(*window, screen.area));
    }
}

// The preferences window's place in the settings file: every opening of Preferences
// puts it on the screen, whatever the file holds.
TEST(StoredWindowState, HostileSettingsFileStateOpensPreferencesOnTheScreen)
{
    for (const auto* state : hostileStates)
    {
        SCOPED_TRACE(state);
        Screen screen;
        ProgramScenario program;
        const auto show = program.makeShow("Show.omb");
        program.start(show);
        ASSERT_EQ(program.openShowPath(), show.getFullPathName()) << program.consoleText();
        for (int opening = 0; opening < 2; ++opening)
        {
            settingsProps().setValue("preferencesWindowPos", state);
            ShowFileCommands::session()->doPreferences();
            auto* window = PreferencesWindow::current;
            ASSERT_NE(window, nullptr);
            if (!window->isFullScreen())
                EXPECT_TRUE(heldOnScreen(*window, screen.area));
            window->closeButtonPressed();
        }
    }
}

// A show's "Fonts" row takes the sizes the General page can store: 8 to 99.
TEST(StoredWindowState, FontRowsAreHeldToWhatPreferencesStores)
{
    struct Case
    {
        const char* row;
        float def, large, showControl;
    };
    const Case cases[] = {
        {"1000|1000|1000", 99.0f, 99.0f, 99.0f},
        {"1e30|14|-1e30", 99.0f, 14.0f, 8.0f},
        {"99|100|98.5", 99.0f, 99.0f, 98.5f},
        {"6|0|-3", 8.0f, 8.0f, 8.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.row);
        defFontSz = 12.0f;
        largeFontSz = 16.0f;
        showControlFontSz = 16.0f;
        ProgramScenario program;
        const auto show = program.makeShow("Show.omb");
        ProgramScenario::execOn(show, juce::String("INSERT INTO Things(Name, Value) VALUES('Fonts', '") +
                                          c.row + "')");
        program.start(show);
        ASSERT_EQ(program.openShowPath(), show.getFullPathName()) << program.consoleText();
        EXPECT_EQ(defFontSz, c.def);
        EXPECT_EQ(largeFontSz, c.large);
        EXPECT_EQ(showControlFontSz, c.showControl);
        // The look and feel every window and the menu bar draw with.
        juce::TextButton button("x");
        EXPECT_EQ(juce::LookAndFeel::getDefaultLookAndFeel().getTextButtonFont(button, 30).getHeight(),
                  c.def);

        // Building the General page reads the row again.
        ShowFileCommands::session()->doPreferences();
        ASSERT_NE(PreferencesWindow::current, nullptr);
        EXPECT_EQ(defFontSz, c.def);
        EXPECT_EQ(largeFontSz, c.large);
        EXPECT_EQ(showControlFontSz, c.showControl);
        PreferencesWindow::current->closeButtonPressed();
    }
    defFontSz = 12.0f;
    largeFontSz = 16.0f;
    showControlFontSz = 16.0f;
}

// A layout saved on a 1600 x 1000 screen, the show opened again on a 1280 x 800 one:
// the windows take this screen's default layout, so none covers the main window's
// console, command line or Patch Fixtures button.
TEST(StoredWindowState, LayoutFromALargerScreenLeavesTheMainWindowUncovered)
{
    Screen screen;
    screen.area = {0, 0, 1600, 1000};
    ProgramScenario program;
    const auto show = program.makeShow("Show.omb");
    program.start(show);
    ASSERT_EQ(program.openShowPath(), show.getFullPathName()) << program.consoleText();
    ASSERT_TRUE(program.runUntil(
        [&]
        {
            for (auto* window : snapWindows)
                if (window->hasUnsavedPosition())
                    return false;
            return true;
        }));
    ASSERT_EQ(
        ThingModel().getStringThing("DeviceBrowserPos", {}).upToFirstOccurrenceOf(" frame", false, false),
        "0 300 480 700");

    screen.area = {0, 0, 1280, 800};
    ASSERT_TRUE(mainWindow->doFileOpen(show));
    ASSERT_NE(devicesWindow, nullptr);
    auto onScreen = [](juce::Component& c)
    { return mainWindow->getLocalArea(&c, c.getLocalBounds()) + mainWindow->getPosition(); };
    const std::pair<const char*, juce::Rectangle<int>> parts[] = {
        {"console and command line", onScreen(mainWindow->getConsolePanel())},
        {"Patch Fixtures", onScreen(mainWindow->getButton(MainWindow::patchSlot))},
    };
    for (auto* window : snapWindows)
        if (window != mainWindow && window->isVisible())
            for (const auto& [name, area] : parts)
                EXPECT_FALSE(window->getBounds().intersects(area))
                    << window->getName() << " at " << window->getBounds().toString() << " covers " << name
                    << " at " << area.toString();
}
