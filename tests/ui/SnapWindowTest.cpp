#include "ui/SnapWindow.h"
#include "database/ShowFile.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "database/ThingModel.h"
#include "support/LockingProcess.h"
#include "support/RequiredTool.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"
#include "ui/HtmlHelpWindow.h"
#include "ui/WindowPlacement.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>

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
        // The centre column's lower half: Y + 1055 / 2 = 552, 1055 / 2 = 527.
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
    // A place as a window saves it: with the screen it was saved on, this one.
    static void storePlace(const juce::String& name, const juce::String& state)
    {
        ThingModel().setStringThing(name, state);
        ThingModel().setStringThing(name + "Screen", SnapWindow::userAreaProvider().toString());
    }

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
    storePlace("CueListPos", "900 200 100 50");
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
    storePlace("LibraryPos", "1360 0 240 900");
    SnapWindow library(snapLibraryWindow, "Library");
    EXPECT_EQ(library.getBounds(), R(1300, 0, 300, 900));

    library.setVisible(true);
    library.setBounds(1500, 800, 300, 200);
    library.toFront(false);
    EXPECT_EQ(library.getBounds(), R(1300, 700, 300, 200));
}

// A stored window state is read whole or not at all; no number in it can reach a
// window beyond a million pixels.
TEST(WindowPlacement, StoredStatesAreReadWholeOrNotAtAll)
{
    using B = juce::BorderSize<int>;
    struct Case
    {
        const char* text;
        bool read;
        bool fullScreen;
        R bounds;
        std::optional<B> frame;
    };
    const Case cases[] = {
        {"10 20 300 400", true, false, {10, 20, 300, 400}, std::nullopt},
        {"fs 10 20 300 400", true, true, {10, 20, 300, 400}, std::nullopt},
        {"-10 20 300 400 frame 28 2 3 4", true, false, {-10, 20, 300, 400}, B(28, 2, 3, 4)},
        {"0 300 100000000 100000000 frame 0 0 0 0", true, false, {0, 300, 1000000, 1000000}, B(0)},
        {"-99999999999999999999 0 500 400", true, false, {-1000000, 0, 500, 400}, std::nullopt},
        {"", false, false, {}, std::nullopt},
        {"garbage", false, false, {}, std::nullopt},
        {"nan nan nan nan", false, false, {}, std::nullopt},
        {"10 20 1e9 400", false, false, {}, std::nullopt},
        {"10 20 300", false, false, {}, std::nullopt},
        {"10 20 300 400 500", false, false, {}, std::nullopt},
        {"10 20 300 400 frame 1 2 3", false, false, {}, std::nullopt},
        {"10 20 0 400", false, false, {}, std::nullopt},
        {"10 20 -300 400", false, false, {}, std::nullopt},
        {"10 20 +300 400", false, false, {}, std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto state = WindowPlacement::parseState(c.text);
        ASSERT_EQ(state.has_value(), c.read);
        if (!state)
            continue;
        EXPECT_EQ(state->fullScreen, c.fullScreen);
        EXPECT_EQ(state->bounds, c.bounds);
        EXPECT_EQ(state->frame, c.frame);
    }
    // Written back in the form it was read in.
    EXPECT_EQ(WindowPlacement::parseState("fs 1 2 300 400 frame 5 6 7 8")->toText(),
              "fs 1 2 300 400 frame 5 6 7 8");
}

// Held to the work area: at least the minimum, at most the area, wholly on it, with a
// frame no thicker than a frame is.
TEST(WindowPlacement, StoredStatesAreHeldToTheArea)
{
    const R area(0, 25, 1280, 775);
    const juce::Point<int> minimum(300, 200);
    struct Case
    {
        const char* text;
        R bounds;
        juce::BorderSize<int> frame;
    };
    const Case cases[] = {
        {"100 100 500 400 frame 1 2 3 4", {100, 100, 500, 400}, {1, 2, 3, 4}},
        {"0 300 100000000 100000000 frame 0 0 0 0", {0, 25, 1280, 775}, juce::BorderSize<int>(0)},
        {"-5000000 -5000000 500 400 frame 90000000 -5 0 0", {0, 25, 500, 400}, {100, 0, 0, 0}},
        {"1200 790 100 50 frame 0 0 0 0", {980, 600, 300, 200}, juce::BorderSize<int>(0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto held = WindowPlacement::heldTo(*WindowPlacement::parseState(c.text), area, minimum);
        EXPECT_EQ(held.bounds, c.bounds);
        EXPECT_EQ(held.frame, std::optional<juce::BorderSize<int>>(c.frame));
    }
}

// The rows of a show through a real window: a state it cannot be sized from leaves
// it at its default place; every other is held to the screen before it is used.
TEST_F(SnapWindowWindows, StoredStatesAreHeldBeforeTheWindowTakesThem)
{
    SnapWindow::userAreaProvider = [] { return R(0, 0, 1280, 800); };
    struct Case
    {
        const char* stored;
        R expected;
    };
    const Case cases[] = {
        {"0 300 100000000 100000000 frame 0 0 0 0", {0, 0, 1280, 800}},
        {"40000 40000 40000 40000", {0, 0, 1280, 800}},
        {"-5000000 -5000000 500 400", {0, 0, 500, 400}},
        {"nan nan nan nan", {0, 240, 384, 560}}, // the default place
        {"garbage", {0, 240, 384, 560}},
        {"10 20 -500 400", {0, 240, 384, 560}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        storePlace("DeviceBrowserPos", c.stored);
        SnapWindow browser(snapDeviceBrowser, "Device Browser");
        EXPECT_EQ(browser.getBounds(), c.expected);
        browser.loadWindowBounds(false);
        EXPECT_EQ(browser.getBounds(), c.expected);
    }
}

// Positions saved on a screen of another size are not pulled on top of each other:
// the windows take the default layout of this screen. Saved on this screen they stay.
TEST_F(SnapWindowWindows, PositionsSavedOnAnotherScreenSizeTakeTheDefaultLayout)
{
    SnapWindow::userAreaProvider = [] { return R(0, 0, 1600, 1000); };
    {
        SnapWindow main(snapMainWindow, "Ombra");
        SnapWindow browser(snapDeviceBrowser, "Device Browser");
        main.setVisible(true); // a hidden window keeps no state to save
        browser.setVisible(true);
        main.setTopLeftPosition(10, 10);
        browser.setTopLeftPosition(700, 300);
        main.savePositionIfChanged();
        browser.savePositionIfChanged();
    }
    {
        SnapWindow main(snapMainWindow, "Ombra");
        SnapWindow browser(snapDeviceBrowser, "Device Browser");
        EXPECT_EQ(main.getBounds(), R(10, 10, 480, 300));
        EXPECT_EQ(browser.getBounds(), R(700, 300, 480, 700));
    }
    SnapWindow::userAreaProvider = [] { return R(0, 0, 1280, 800); };
    SnapWindow main(snapMainWindow, "Ombra");
    SnapWindow browser(snapDeviceBrowser, "Device Browser");
    EXPECT_EQ(main.getBounds(), R(0, 0, 384, 240));
    EXPECT_EQ(browser.getBounds(), R(0, 240, 384, 560));
}

// A place saved without its screen (every show saved before screens were noted) comes
// from a screen we know nothing of: the windows with a default place take it, as
// for another screen; the others keep theirs.
TEST_F(SnapWindowWindows, PositionsSavedWithoutTheirScreenTakeTheDefaultLayout)
{
    SnapWindow::userAreaProvider = [] { return R(0, 0, 1280, 800); };
    ThingModel().setStringThing("DeviceBrowserPos", "0 100 480 700");
    ThingModel().setStringThing("PreferencesPos", "200 100 500 400");
    SnapWindow browser(snapDeviceBrowser, "Device Browser");
    SnapWindow preferences(snapPreferencesWindow, "Preferences");
    EXPECT_EQ(browser.getBounds(), R(0, 240, 384, 560));
    EXPECT_EQ(preferences.getBounds(), R(200, 100, 500, 400));
}

// Places are stored under the window's own name whatever language its title is in,
// so a change of language keeps the layout; a show saved under a translated title
// still gives its places.
TEST_F(SnapWindowWindows, PlacesAreStoredUnderTheWindowsOwnName)
{
    SnapWindow::userAreaProvider = [] { return R(0, 0, 1600, 1000); };
    {
        SnapWindow library(snapLibraryWindow, "Bibliothek");
        EXPECT_EQ(library.getPositionSettingName(), "LibraryPos");
        library.setVisible(true);
        library.setBounds(1200, 0, 400, 1000);
        library.savePositionIfChanged();
    }
    EXPECT_EQ(stored("LibraryPos").upToFirstOccurrenceOf(" frame", false, false), "1200 0 400 1000");
    EXPECT_EQ(stored("LibraryPosScreen"), "0 0 1600 1000");
    EXPECT_EQ(stored("BibliothekPos"), "");
    {
        SnapWindow library(snapLibraryWindow, "Library");
        EXPECT_EQ(library.getBounds(), R(1200, 0, 400, 1000));
    }

    storePlace("GeraeteBrowserPos", "700 300 480 600");
    SnapWindow browser(snapDeviceBrowser, "Geraete Browser");
    EXPECT_EQ(browser.getPositionSettingName(), "DeviceBrowserPos");
    EXPECT_EQ(browser.getBounds(), R(700, 300, 480, 600));
}

// On screens narrower than 1920 pixels the library keeps 288 pixels, enough for its
// toolbar's texts; the centre column gives up the difference.
TEST(SnapWindowLayout, TheLibraryColumnIsNeverNarrowerThanOnAFullHdScreen)
{
    struct Case
    {
        R area, library, centre, dmxOutput; // the DMX output: the centre column's lower half
    };
    const Case cases[] = {
        {{0, 0, 1280, 800}, {992, 0, 288, 800}, {384, 0, 608, 800}, {384, 400, 608, 400}},
        {{0, 0, 1600, 1000}, {1312, 0, 288, 1000}, {480, 0, 832, 1000}, {480, 500, 832, 500}},
        {{0, 25, 1920, 1055}, {1632, 25, 288, 1055}, {576, 25, 1056, 1055}, {576, 552, 1056, 527}},
        {{0, 0, 3840, 2160}, {3264, 0, 576, 2160}, {1152, 0, 2112, 2160}, {1152, 1080, 2112, 1080}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.area.toString());
        EXPECT_EQ(defaultWindowBounds(snapLibraryWindow, c.area, {}), c.library);
        EXPECT_EQ(defaultWindowBounds(snapProgrammerWindow, c.area, {}), c.centre);
        EXPECT_EQ(defaultWindowBounds(snapDmxOutputWindow, c.area, {}), c.dmxOutput);
    }
}

// At 1600 × 1000 and 1280 × 800 no window's default place covers the main window,
// whose console and command line must stay in sight. The windows without a default
// place come where their callers put them (the preferences at the top left, a help
// page centred over the main window's "?", the connection dialog over the
// preferences, the export window at the top left) and are moved clear of it.
TEST(SnapWindowLayout, NoWindowOpensOverTheMainWindow)
{
    struct Screen
    {
        R area, preferences, help;
    };
    // By hand: the main window is 30 % × 30 % at the top left (480 × 300, 384 × 240).
    const Screen screens[] = {
        {{0, 0, 1600, 1000}, {480, 0, 600, 600}, {480, 12, 600, 350}},
        {{0, 0, 1280, 800}, {384, 0, 600, 600}, {384, 12, 600, 350}},
    };
    for (const auto& screen : screens)
    {
        SCOPED_TRACE(screen.area.toString());
        const auto area = screen.area;
        const auto main = defaultWindowBounds(snapMainWindow, area, {});
        for (const int type : {snapLibraryWindow, snapDeviceBrowser, snapProgrammerWindow, snapCuelistEditor,
                               snapShowControlWindow, snapDmxOutputWindow, snapPatchWindow})
        {
            const auto place = defaultWindowBounds(type, area, {});
            EXPECT_FALSE(place.intersects(main)) << "type " << type << " at " << place.toString();
            EXPECT_TRUE(area.contains(place)) << "type " << type;
        }
        const auto preferences = clearOfMainWindow({0, 0, 600, 600}, main, area);
        EXPECT_EQ(preferences, screen.preferences);
        const auto help = clearOfMainWindow(HtmlHelpWindow::centredBounds(main, 600, 350, area), main, area);
        EXPECT_EQ(help, screen.help);
        const struct
        {
            const char* window;
            R asked, placed;
        } others[] = {
            {"preferences", {0, 0, 600, 600}, preferences},
            {"help", HtmlHelpWindow::centredBounds(main, 600, 350, area), help},
            {"connection dialog", R(420, 480).withCentre(preferences.getCentre()),
             clearOfMainWindow(R(420, 480).withCentre(preferences.getCentre()), main, area)},
            {"export window", {0, 0, 500, 500}, clearOfMainWindow({0, 0, 500, 500}, main, area)},
        };
        for (const auto& other : others)
        {
            SCOPED_TRACE(other.window);
            EXPECT_FALSE(other.placed.intersects(main)) << other.placed.toString();
            EXPECT_TRUE(area.contains(other.placed)) << other.placed.toString();
            EXPECT_EQ(other.placed.getWidth(), other.asked.getWidth());
            EXPECT_EQ(other.placed.getHeight(), other.asked.getHeight());
        }
    }
}

// A window moved off the main window keeps its size where there is room, and is
// narrowed or shortened to the room beside the main window where there is not.
TEST(SnapWindowLayout, AWindowMovedOffTheMainWindowFitsTheRoomLeft)
{
    const R area(0, 0, 1000, 800);
    const struct
    {
        const char* what;
        R main, window, expected;
    } cases[] = {
        {"clear already: unchanged", {0, 0, 300, 200}, {400, 10, 200, 100}, {400, 10, 200, 100}},
        {"room to the right", {0, 0, 300, 200}, {0, 0, 400, 300}, {300, 0, 400, 300}},
        {"narrowed to the right", {0, 0, 300, 200}, {0, 0, 900, 300}, {300, 0, 700, 300}},
        {"kept inside the area", {0, 0, 300, 200}, {100, 150, 400, 700}, {300, 100, 400, 700}},
        {"below a wide main window", {0, 0, 900, 200}, {0, 0, 400, 300}, {0, 200, 400, 300}},
        {"shortened below", {0, 0, 900, 500}, {0, 0, 400, 600}, {0, 500, 400, 300}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clearOfMainWindow(c.window, c.main, area), c.expected) << c.what;
}

// A window moved while another program holds the show's lock: its place, saved on a
// timer that nobody asked for, neither waits nor brings up a box, and is saved on a
// later tick once the lock has gone. (The reader row: another program's read keeps
// this one from committing.)
TEST_F(SnapWindowWindows, APlaceSavedUnderAnotherProgramsLockWaitsSilentlyForItsTurn)
{
    OMBRA_REQUIRE_TOOL(juce::File("/usr/bin/sqlite3").existsAsFile(), "the sqlite3 program is not installed");
    const struct
    {
        const char* what;
        LockingProcess::Kind kind;
    } cases[] = {
        {"a writer holds it", LockingProcess::Kind::immediate},
        {"a committer holds it", LockingProcess::Kind::exclusive},
        {"a reader holds it", LockingProcess::Kind::reader},
    };
    int x = 700;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SnapWindow browser(snapDeviceBrowser, "Device Browser");
        browser.setVisible(true);
        prompts.clear();
        x += 10;
        {
            LockingProcess other(TalvoDatabase::getInstance()->db.file(), c.kind);
            ASSERT_TRUE(other.locked);
            browser.setTopLeftPosition(x, 300);
            const auto start = std::chrono::steady_clock::now();
            for (int tick = 0; tick < 5; ++tick)
                browser.savePositionIfChanged();
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
            EXPECT_EQ(prompts.count(), 0u);
            EXPECT_TRUE(browser.hasUnsavedPosition());
        }
        browser.savePositionIfChanged();
        EXPECT_FALSE(browser.hasUnsavedPosition());
        EXPECT_EQ(stored("DeviceBrowserPos"), browser.getWindowStateAsString());
        EXPECT_TRUE(stored("DeviceBrowserPos").startsWith(juce::String(x) + " "));
        EXPECT_EQ(prompts.count(), 0u);
    }
    // An operator's own write under the lock is still told of.
    LockingProcess other(TalvoDatabase::getInstance()->db.file(), LockingProcess::Kind::exclusive);
    ASSERT_TRUE(other.locked);
    ThingModel().setStringThing("Asked", "1");
    EXPECT_EQ(prompts.count(), 1u);
}
