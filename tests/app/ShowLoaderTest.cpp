/*
 * Checks that the settings stored in an open show reach the program's globals: font sizes, window
 * snapping and window positions, along with the start of the script engine. The fixture opens a
 * fresh show in a temporary home; each test then writes its rows through ThingModel, calls
 * ShowLoader and reads the globals back. Those globals outlive a test, so set-up and tear-down
 * both put the font sizes back.
 */
#include "app/ShowLoader.h"
#include "database/ShowFile.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "database/ThingModel.h"
#include "engine/DmxEngine.h"
#include "fixtures/FixtureProxyFactory.h"
#include "scripting/PythonEngine.h"
#include "support/ScriptedPrompts.h"
#include "support/TempHome.h"
#include "ui/ColourScheme.h"
#include "ui/SnapWindow.h"

#include <gtest/gtest.h>

namespace
{
using R = juce::Rectangle<int>;

// A new show open on the show database, in a temporary home.
class ShowLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed screen area keeps window placement independent of the display the tests run on.
        SnapWindow::userAreaProvider = [] { return R(0, 25, 1920, 1055); };
        defFontSz = 12.0f;
        largeFontSz = 16.0f;
        showControlFontSz = 16.0f;
        const auto show = home.root.getChildFile("Loaded.omb");
        const auto library = home.root.getChildFile("Fixtures.omb");
        ASSERT_TRUE(ShowSchema::createNewShow(show));
        ASSERT_TRUE(ShowSchema::createNewShow(library)); // any database attaches as the library
        ASSERT_EQ(ShowFile::openShow(show, library).status, ShowFile::OpenResult::Status::opened);
    }
    void TearDown() override
    {
        // The engine instances go while the show is still open; the database instance goes last,
        // after the show is closed.
        PythonEngine::deleteInstance();
        FixtureProxyFactory::deleteInstance(false);
        DmxEngine::deleteInstance();
        ShowFile::closeShow();
        TalvoDatabase::deleteInstance();
        SnapWindow::userAreaProvider = nullptr;
        windowSnapEnabled = true;
        defFontSz = 12.0f;
        largeFontSz = 16.0f;
        showControlFontSz = 16.0f;
    }

    TempHome home;
    ScriptedPrompts prompts;
};
} // namespace

// Each size is raised on its own, so "7|30|9" gives 8, 30 and 9. The row counts as a whole,
// though: "20|22" lacks a third size, and even its two good numbers are dropped.
TEST_F(ShowLoaderTest, FontSizesFromTheShowRaisedToEight)
{
    struct Case
    {
        const char* row; // null: no row
        float def, large, showControl;
    };
    const Case cases[] = {
        {nullptr, 12.0f, 16.0f, 16.0f}, // the sizes in force stay
        {"6|6|6", 8.0f, 8.0f, 8.0f},
        {"14|20|24.5", 14.0f, 20.0f, 24.5f},
        {"7|30|9", 8.0f, 30.0f, 9.0f},
        {"big|bigger|biggest", 12.0f, 16.0f, 16.0f}, // unreadable: nothing changes
        {"20|22", 12.0f, 16.0f, 16.0f},
        {"20|1e0888888888888880|9", 12.0f, 16.0f, 16.0f}, // beyond any float: unreadable
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.row != nullptr ? c.row : "no row");
        // Without this reset, the sizes 8, 30 and 9 from one case would still be in force when the
        // next expects 12, 16 and 16.
        defFontSz = 12.0f;
        largeFontSz = 16.0f;
        showControlFontSz = 16.0f;
        // Saving an empty list clears the row, so the null case really runs without one.
        ThingModel().saveThings("Fonts", {});
        if (c.row != nullptr)
            ThingModel().setStringThing("Fonts", c.row);
        ShowLoader::applyFontSizes();
        EXPECT_FLOAT_EQ(defFontSz, c.def);
        EXPECT_FLOAT_EQ(largeFontSz, c.large);
        EXPECT_FLOAT_EQ(showControlFontSz, c.showControl);
    }
}

TEST_F(ShowLoaderTest, WindowSnapIsOnOnlyForOneOrWithoutARow)
{
    const std::pair<const char*, bool> cases[] = {{nullptr, true}, {"1", true}, {"0", false}, {"2", false}};
    for (const auto& [value, on] : cases)
    {
        SCOPED_TRACE(value != nullptr ? value : "no row");
        // Starting from the opposite value means the check passes only if the call sets the flag,
        // even without a row.
        windowSnapEnabled = !on;
        ThingModel().saveThings("WindowSnap", {});
        if (value != nullptr)
            ThingModel().setStringThing("WindowSnap", value);
        ShowLoader::applyWindowSnap();
        EXPECT_EQ(windowSnapEnabled, on);
    }
}

TEST_F(ShowLoaderTest, OpeningStartsTheScriptEngineAndPlacesTheWindowsFromTheShow)
{
    ThingModel().setStringThing("Fonts", "6|18|20");
    ThingModel().setStringThing("WindowSnap", "0");
    SnapWindow window(snapDmxOutputWindow, "DMX Output");
    window.setVisible(true);
    // Written after the window exists and is shown, so its bounds can only come from the load
    // below.
    ThingModel().setStringThing(window.getPositionSettingName(), "640 480 500 300");
    // The same area as the fixture's screen, so the stored bounds are expected back unchanged.
    ThingModel().setStringThing(window.getPositionSettingName() + "Screen", "0 25 1920 1055");
    ASSERT_EQ(pythonEngine, nullptr);

    ShowLoader::bringSystemOntoShow();

    EXPECT_NE(pythonEngine, nullptr);
    EXPECT_TRUE(FixtureProxyFactory::getInstance()->isReady());
    EXPECT_FLOAT_EQ(defFontSz, 8.0f);
    EXPECT_FLOAT_EQ(largeFontSz, 18.0f);
    EXPECT_FALSE(windowSnapEnabled);
    EXPECT_EQ(window.getBounds(), R(640, 480, 500, 300));
}
