#include "ui/SnapWindow.h"
#include "database/ShowFile.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "database/ThingModel.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"
#include "ui/WindowPlacement.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using R = juce::Rectangle<int>;
} // namespace

TEST(SnapWindowLayout, DefaultPlacesPerType)
{
    const R area(0, 25, 1920, 1055);
    const R current(5, 6, 70, 80);
    struct Case
    {
        int type;
        R expected;
    };
    const Case cases[] = {
        {snapMainWindow, {0, 25, 576, 316}},
        {snapDeviceBrowser, {0, 341, 576, 738}},
        {snapLibraryWindow, {1632, 25, 288, 1055}},
        {snapProgrammerWindow, {576, 25, 1056, 1055}},
        {snapCuelistEditor, {576, 25, 1056, 1055}},
        {snapShowControlWindow, {576, 25, 1056, 1055}},
        {snapPatchWindow, {576, 25, 1056, 1055}},
        {snapDmxOutputWindow, {576, 552, 1056, 527}},
        {snapHelpWindow, current},
        {snapConnectionDialog, current},
        {snapPreferencesWindow, current},
        {snapStandaloneExportWindow, current},
    };
    for (const auto& c : cases)
        EXPECT_EQ(defaultWindowBounds(c.type, area, current), c.expected) << "type " << c.type;
}

TEST(SnapWindowLayout, SnappingRules)
{
    const R neighbour(100, 100, 200, 200); // right edge 300, bottom 300
    const SnapEdges none;
    SnapEdges right;
    right.right = true;
    SnapEdges top;
    top.top = true;

    struct Case
    {
        const char* what;
        R proposed;
        R last;
        SnapEdges stretching;
        R expected;
    };
    const Case cases[] = {
        {"left edge 29 px from right edge snaps flush",
         {329, 150, 100, 80},
         {0, 0, 100, 80},
         none,
         {300, 150, 100, 80}},
        {"left edge 30 px away stays", {330, 150, 100, 80}, {0, 0, 100, 80}, none, {330, 150, 100, 80}},
        {"overlapping by 29 px also snaps", {271, 150, 100, 80}, {0, 0, 100, 80}, none, {300, 150, 100, 80}},
        {"no vertical overlap: never sideways",
         {310, 320, 100, 80},
         {0, 0, 100, 80},
         none,
         {310, 320, 100, 80}},
        {"moving the right edge near a left edge moves flush",
         {-20, 150, 100, 80},
         {0, 0, 100, 80},
         none,
         {0, 150, 100, 80}},
        {"resizing by the right edge changes only the width",
         {-20, 150, 110, 80},
         {0, 0, 100, 80},
         right,
         {-20, 150, 120, 80}},
        {"top edge below a bottom edge snaps up",
         {150, 320, 100, 80},
         {0, 0, 100, 80},
         none,
         {150, 300, 100, 80}},
        {"stretching the top keeps the bottom",
         {150, 320, 100, 90},
         {0, 0, 100, 80},
         top,
         {150, 300, 100, 110}},
        {"bottom edge near a top edge moves flush",
         {150, 10, 100, 80},
         {0, 0, 100, 80},
         none,
         {150, 20, 100, 80}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(snapWindowBounds(c.proposed, c.last, {neighbour}, c.stretching, true), c.expected);
    }

    // Switched off, windows go exactly where they are dropped.
    EXPECT_EQ(snapWindowBounds({329, 150, 100, 80}, {0, 0, 100, 80}, {neighbour}, none, false),
              R(329, 150, 100, 80));

    // With two neighbours the later one in the list wins.
    const R second(300, 100, 40, 200);
    EXPECT_EQ(snapWindowBounds({329, 150, 100, 80}, {0, 0, 100, 80}, {neighbour, second}, none, true).getX(),
              340);
}

TEST(WindowPlacement, AWindowIsPulledWhollyOntoTheArea)
{
    const R area(0, 0, 1600, 900);
    struct Case
    {
        const char* what;
        R window, expected;
    };
    const Case cases[] = {
        {"inside: unchanged", {100, 100, 300, 200}, {100, 100, 300, 200}},
        {"the Library at 1360, restored 300 wide", {1360, 0, 300, 900}, {1300, 0, 300, 900}},
        {"past the left and top edges", {-50, -20, 300, 200}, {0, 0, 300, 200}},
        {"below the bottom", {200, 850, 300, 200}, {200, 700, 300, 200}},
        {"wider and taller than the area", {-100, 50, 2000, 1000}, {0, 0, 1600, 900}},
        {"wholly on another screen", {2000, 100, 300, 200}, {1300, 100, 300, 200}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowPlacement::pulledOnto(c.window, area), c.expected) << c.what;
    EXPECT_EQ(WindowPlacement::pulledOnto({5000, 5000, 10, 10}, {}), R(5000, 5000, 10, 10));
    EXPECT_EQ(WindowPlacement::pulledOnto({0, 0, 100, 100}, {20, 30, 400, 300}), R(20, 30, 100, 100));
}

namespace
{
class SnapWindowWindows : public ::testing::Test
{
protected:
    // Positions are kept in the open show.
    void SetUp() override
    {
        SnapWindow::userAreaProvider = [] { return R(0, 25, 1920, 1055); };
        folder = uniqueTempFolder("ombra-window-places");
        folder.createDirectory();
        const auto show = folder.getChildFile("Windows.omb");
        const auto library = folder.getChildFile("Fixtures.omb");
        ASSERT_TRUE(ShowSchema::createNewShow(show));
        ASSERT_TRUE(ShowSchema::createNewShow(library)); // any database attaches as the library
        ASSERT_EQ(ShowFile::openShow(show, library).status, ShowFile::OpenResult::Status::opened);
    }
    void TearDown() override
    {
        SnapWindow::userAreaProvider = nullptr;
        windowSnapEnabled = true;
        ShowFile::closeShow();
        TalvoDatabase::deleteInstance();
        folder.deleteRecursively();
    }
    static juce::String stored(const juce::String& name) { return ThingModel().getStringThing(name, {}); }

    juce::File folder;
    ScriptedPrompts prompts;
};
} // namespace

TEST_F(SnapWindowWindows, RegistryDefaultPlaceAndPositionSaving)
{
    {
        SnapWindow main(snapMainWindow, "Ombra");
        SnapWindow browser(snapDeviceBrowser, "Device Browser");
        EXPECT_EQ(snapWindows.size(), 2);
        EXPECT_EQ(snapWindows[0], &main);
        EXPECT_EQ(main.getPositionSettingName(), "OmbraPos");
        EXPECT_EQ(browser.getPositionSettingName(), "DeviceBrowserPos");
        EXPECT_EQ(main.getBounds(), R(0, 25, 576, 316));
        EXPECT_EQ(browser.getBounds(), R(0, 341, 576, 738));
        EXPECT_EQ(main.getTitleBarHeight(), 20);

        browser.setVisible(true); // a hidden window keeps no state to save
        browser.setTopLeftPosition(700, 300);
        EXPECT_TRUE(browser.hasUnsavedPosition());
        browser.savePositionIfChanged();
        EXPECT_FALSE(browser.hasUnsavedPosition());
        EXPECT_EQ(stored("DeviceBrowserPos"), browser.getWindowStateAsString());

        browser.loadWindowBounds(true);
        EXPECT_EQ(browser.getBounds(), R(0, 341, 576, 738));
    }
    EXPECT_TRUE(snapWindows.isEmpty());

    // Opened again, the window restores the saved place; with no show open there is
    // no saved place.
    {
        SnapWindow browser(snapDeviceBrowser, "Device Browser");
        EXPECT_EQ(browser.getPosition(), juce::Point<int>(700, 300));
    }
    ShowFile::closeShow();
    SnapWindow browser(snapDeviceBrowser, "Device Browser");
    EXPECT_EQ(browser.getBounds(), R(0, 341, 576, 738));
}

TEST_F(SnapWindowWindows, SmallSavedStateRestoresAtMinimumSize)
{
    ThingModel().setStringThing("CueListPos", "900 200 100 50");
    SnapWindow window(snapCuelistEditor, "Cue List");
    EXPECT_EQ(window.getBounds(), R(900, 200, 300, 200));
}

TEST_F(SnapWindowWindows, DraggedWindowSnapsToItsNeighbour)
{
    SnapWindow library(snapLibraryWindow, "Library");          // (1632, 25, 288, 1055)
    SnapWindow programmer(snapProgrammerWindow, "Programmer"); // (576, 25, 1056, 1055)
    auto* constrainer = programmer.getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    constrainer->setBoundsForComponent(&programmer, {0, 25, 500, 600}, false, false, false, false);
    constrainer->setBoundsForComponent(&programmer, {1110, 100, 500, 600}, false, false, false, false);
    EXPECT_EQ(programmer.getX(), 1632 - 500);

    windowSnapEnabled = false;
    constrainer->setBoundsForComponent(&programmer, {1110, 120, 500, 600}, false, false, false, false);
    EXPECT_EQ(programmer.getBounds(), R(1110, 120, 500, 600));
}

// Toggled off and on, the Library came back 300 px wide at x = 1360 on a 1600 px
// screen, its title-bar buttons out of reach. Restored or raised, a window lies
// wholly on the screen.
TEST_F(SnapWindowWindows, RestoredOrRaisedWindowIsPulledOntoTheScreen)
{
    SnapWindow::userAreaProvider = [] { return R(0, 0, 1600, 900); };
    ThingModel().setStringThing("LibraryPos", "1360 0 240 900");
    SnapWindow library(snapLibraryWindow, "Library");
    EXPECT_EQ(library.getBounds(), R(1300, 0, 300, 900));

    library.setVisible(true);
    library.setBounds(1500, 800, 300, 200);
    library.toFront(false);
    EXPECT_EQ(library.getBounds(), R(1300, 700, 300, 200));
}
