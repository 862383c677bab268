#include "PreferencesTestSupport.h"

#include "preferences/ColourPropertyComponent.h"
#include "preferences/GeneralComponent.h"
#include "showcontrol/ShowControlGrid.h"
#include "ui/ColourScheme.h"
#include "ui/SnapWindow.h"
#include "ui/StoredSettings.h"

#include <gtest/gtest.h>

namespace
{
class GeneralPageTest : public PreferencesTest
{
protected:
    void SetUp() override
    {
        PreferencesTest::SetUp();
        engine->setEngineFreq(24.0);
        defFontSz = 12.0f;
        largeFontSz = 16.0f;
        showControlFontSz = 16.0f;
    }
    void TearDown() override
    {
        page.reset();
        windowSnapEnabled = true;
        defFontSz = 12.0f;
        PreferencesTest::TearDown();
    }
    GeneralComponent& open()
    {
        page = std::make_unique<GeneralComponent>(*host);
        page->setSize(560, 500);
        return *page;
    }
    // Types into a row (or flips a toggle) and lets the page hear of it.
    void set(GeneralComponent::Row row, const juce::var& v)
    {
        page->getValue(row) = v;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    }
    juce::String shown(GeneralComponent::Row row) { return page->getValue(row).toString(); }

    std::unique_ptr<GeneralComponent> page;
};
} // namespace

TEST_F(GeneralPageTest, AShowWithoutRowsShowsTheDefaultsAndBuildingWritesNothing)
{
    const int before = count("SELECT count(*) FROM Things");
    open();
    using R = GeneralComponent;
    const std::pair<GeneralComponent::Row, const char*> expected[] = {
        {R::windowSnap, "1"},         {R::frameRate, "24"},
        {R::smallFont, "12.0"},       {R::largeFont, "16.0"},
        {R::showControlFont, "16.0"}, {R::showButtonPanel, "1"},
        {R::buttonRows, "10"},        {R::buttonColumns, "5"},
        {R::buttonPages, "3"},        {R::showSubmasterPanel, "1"},
        {R::submasterRows, "10"},     {R::submasterPages, "3"},
        {R::showSnapshotPanel, "1"},  {R::snapshotRows, "4"},
        {R::snapshotColumns, "8"},    {R::snapshotPages, "1"},
        {R::showTimelinePanel, "1"},  {R::midiLatching, "0"},
        {R::devicesPerRow, "10"},     {R::showBeams, "1"},
        {R::playImmediately, "0"},    {R::oscOn, "0"},
        {R::oscIn, "8000"},           {R::oscOutAddress, "127.0.0.1"},
        {R::oscOut, "8001"},
    };
    for (const auto& [row, text] : expected)
    {
        const auto value = page->getValue(row).getValue();
        const auto asText = value.isBool() ? juce::String((bool)value ? "1" : "0") : value.toString();
        EXPECT_EQ(asText, text) << row;
    }
    EXPECT_EQ(page->getPanel().getSectionNames(),
              juce::StringArray({"App settings", "Fonts", "Colours", "Show Control Window", "Devices Window",
                                 "Cuelist Behaviour", "OSC Remote Control"}));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(count("SELECT count(*) FROM Things"), before)
        << text("SELECT group_concat(Name || '=' || Value, ' ') FROM Things");
}

TEST_F(GeneralPageTest, SwitchesAreWrittenAsOneOrZero)
{
    open();
    const std::pair<GeneralComponent::Row, const char*> switches[] = {
        {GeneralComponent::windowSnap, "WindowSnap"},
        {GeneralComponent::showButtonPanel, "ShowButtonPanel"},
        {GeneralComponent::showSubmasterPanel, "ShowSubmasterPanel"},
        {GeneralComponent::showSnapshotPanel, "ShowSnapshotPanel"},
        {GeneralComponent::showTimelinePanel, "ShowTimelinePanel"},
        {GeneralComponent::midiLatching, "MidiLatching"},
        {GeneralComponent::showBeams, "ShowBeams"},
        {GeneralComponent::playImmediately, "CuelistPlayImmediate"},
        {GeneralComponent::oscOn, "OscOn"},
    };
    for (const auto& [row, name] : switches)
    {
        const bool wasOn = (bool)page->getValue(row).getValue();
        set(row, !wasOn);
        EXPECT_EQ(thing(name), wasOn ? "0" : "1") << name;
        set(row, wasOn);
        EXPECT_EQ(thing(name), wasOn ? "1" : "0") << name;
        EXPECT_EQ(things(name), 1) << name;
    }
    set(GeneralComponent::windowSnap, false);
    EXPECT_FALSE(windowSnapEnabled); // at once
}

TEST_F(GeneralPageTest, CountsAndPortsAreStoredAsTypedWithoutLimits)
{
    ThingModel().saveThings("ShowControlGridSize", {"0|0|0"});
    open();
    EXPECT_EQ(shown(GeneralComponent::buttonRows), "1");
    EXPECT_EQ(thing("ShowControlGridSize"), "0|0|0"); // shown limited, not rewritten

    struct Case
    {
        GeneralComponent::Row row;
        const char* typed;
        const char* name;
        const char* stored;
    };
    const Case cases[] = {
        {GeneralComponent::buttonRows, "5", "ShowControlGridSize", "5|0|0"},
        {GeneralComponent::submasterPages, "7", "ShowControlSubmasters", "10|7"},
        {GeneralComponent::snapshotColumns, "60", "ShowControlSnapshots", "4|60|1"},
        {GeneralComponent::devicesPerRow, "99", "DevicesGrid", "99"},
        {GeneralComponent::devicesPerRow, "1", "DevicesGrid", "1"},
        {GeneralComponent::oscIn, "8100", "OscIn", "8100"},
        // Text that is no number writes nothing (it was stored as port 0).
        {GeneralComponent::oscIn, "abc", "OscIn", "8100"},
        {GeneralComponent::buttonRows, "", "ShowControlGridSize", "5|0|0"},
        {GeneralComponent::oscOut, "9100", "OscOut", "9100"},
        {GeneralComponent::oscOutAddress, "", "OscOutAdd", ""},
    };
    for (const auto& c : cases)
    {
        set(c.row, juce::String(c.typed));
        EXPECT_EQ(thing(c.name), c.stored) << c.name << " " << c.typed;
        EXPECT_EQ(things(c.name), 1) << c.name;
    }
}

// The page showed and wrote 10/5/3 for a show without a snapshot row while the
// show-control window uses 4/8/1: editing one field changed the whole grid. The
// page shows the window's defaults, and an edit writes its own field only.
TEST_F(GeneralPageTest, SnapshotGridEditsChangeOnlyTheirField)
{
    struct Case
    {
        const char* stored; // nullptr: no row
        GeneralComponent::Row row;
        const char* typed;
        const char* written;
        CellGrid grid; // pages, rows, columns as the window reads them
    };
    const Case cases[] = {
        {nullptr, GeneralComponent::snapshotRows, "6", "6|8|1", {1, 6, 8}},
        {nullptr, GeneralComponent::snapshotPages, "2", "4|8|2", {2, 4, 8}},
        {"3|12|2", GeneralComponent::snapshotColumns, "5", "3|5|2", {2, 3, 5}},
        {"3|70|2", GeneralComponent::snapshotRows, "9", "9|70|2", {2, 9, 50}},
    };
    for (const auto& c : cases)
    {
        ThingModel().saveThings("ShowControlSnapshots", {});
        if (c.stored != nullptr)
            ThingModel().saveThings("ShowControlSnapshots", {c.stored});
        open();
        set(c.row, juce::String(c.typed));
        EXPECT_EQ(thing("ShowControlSnapshots"), c.written) << c.typed;
        const auto grid = ShowControlGrid::snapshotGrid(ThingModel().getThings("ShowControlSnapshots"));
        EXPECT_EQ(grid.pages, c.grid.pages) << c.written;
        EXPECT_EQ(grid.rows, c.grid.rows) << c.written;
        EXPECT_EQ(grid.columns, c.grid.columns) << c.written;
    }
}

TEST_F(GeneralPageTest, FrameRateRunsTheEngineWithinOneToFortyAndRefusesWhatIsNoNumber)
{
    open();
    struct Case
    {
        const char* typed;
        double running;
        const char* stored;
    };
    const Case cases[] = {{"100", 40.0, "40"}, {"12.5", 12.5, "12.5"}, {"abc", 12.5, "12.5"},
                          {"0", 1.0, "1"},     {"12,5", 12.5, "12.5"}, {"30", 30.0, "30"}};
    for (const auto& c : cases)
    {
        set(GeneralComponent::frameRate, juce::String(c.typed));
        EXPECT_EQ(engine->getEngineFreq(), c.running) << c.typed;
        EXPECT_EQ(thing("DmxRefreshRate"), c.stored) << c.typed;
    }
    EXPECT_TRUE(pumpUntil([&] { return engine->isEngineFreqApplied(); }));

    // Not a finite number: the engine keeps its rate and the row its value.
    for (const char* typed : {"nan", "inf", "-inf", "1e999", ""})
    {
        set(GeneralComponent::frameRate, juce::String(typed));
        EXPECT_EQ(engine->getEngineFreq(), 30.0) << typed;
        EXPECT_EQ(thing("DmxRefreshRate"), "30") << typed;
    }
}

TEST_F(GeneralPageTest, FontSizesAreStoredAsTypedAndAppliedAtLeastEight)
{
    open();
    set(GeneralComponent::smallFont, juce::String("5"));
    EXPECT_EQ(thing("Fonts"), "5|16.0|16.0");
    EXPECT_EQ(defFontSz, 8.0f);
    set(GeneralComponent::largeFont, juce::String("20"));
    EXPECT_EQ(thing("Fonts"), "5|20|16.0");
    EXPECT_EQ(largeFontSz, 20.0f);
    EXPECT_EQ(showControlFontSz, 16.0f);
}

TEST_F(GeneralPageTest, ColourFollowsThePickerAndContrastWaitsForTheMouseRelease)
{
    open();
    GeneralComponent::colourChanged(juce::Colour(0xff102030));
    EXPECT_EQ(settingsProps().getValue("guiColour"), juce::String((juce::int32)0xff102030));
    EXPECT_EQ(mainColour, juce::Colour(0xff102030));

    set(GeneralComponent::contrast, 1.2);
    EXPECT_EQ(settingsProps().getValue("guiContrast"), "");
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent release(juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                                   juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, page.get(),
                                   page.get(), now, {}, now, 1, false);
    page->mouseUp(release);
    EXPECT_EQ(settingsProps().getValue("guiContrast"), "1.2");
    EXPECT_FLOAT_EQ(screenContrast, 1.2f);
    resetColourScheme();
}

TEST_F(GeneralPageTest, OpeningThePageStoresNoColourUntilThePickerMoves)
{
    const auto before = mainColour;
    open();
    page->getPanel().refreshAll();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_FALSE(settingsProps().containsKey("guiColour")) << settingsProps().getValue("guiColour");
    EXPECT_EQ(mainColour, before);

    page->getColourRow()->getSelector().setCurrentColour(juce::Colour(0xff405060), juce::sendNotification);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(settingsProps().getValue("guiColour"), juce::String((juce::int32)0xff405060));
    resetColourScheme();
}

TEST_F(GeneralPageTest, OscRowsRestartOscInput)
{
    open();
    set(GeneralComponent::oscIn, juce::String("0")); // any free port
    set(GeneralComponent::oscOn, true);
    const int port = host->handler.getOscInputPort();
    ASSERT_GT(port, 0);

    juce::OSCSender controller;
    ASSERT_TRUE(controller.connect("127.0.0.1", port));
    ASSERT_TRUE(controller.send(juce::OSCMessage("/sc/gm", 0.5f)));
    EXPECT_TRUE(pumpUntil([&] { return !host->targets.showControl.grandMasterFader.empty(); }));

    set(GeneralComponent::oscOn, false);
    EXPECT_EQ(host->handler.getOscInputPort(), 0);
}
