#include "PreferencesTestSupport.h"

#include "preferences/ColourPropertyComponent.h"
#include "preferences/GeneralComponent.h"
#include "showcontrol/ShowControlGrid.h"
#include "support/TypedField.h"
#include "ui/ColourScheme.h"
#include "ui/SnapWindow.h"
#include "ui/StoredSettings.h"
#include "windows/DeviceGridLayout.h"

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
    // The editable text of the page's row of that name.
    MyTextPropLabel& field(const juce::String& name)
    {
        auto* label = textRowNamed(*page, name);
        EXPECT_NE(label, nullptr) << name;
        return *label;
    }
    // Types into the row of that name as the operator does, ending with Return.
    void type(const juce::String& name, const juce::String& text)
    {
        takePendingConsoleText();
        typeInto(field(name), text);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    }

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

// The rate typed into its row runs the engine at it, at least 1 and at most 40 frames a
// second, and the row is written with the rate in force, while the field shows what
// was typed (100 runs at 40). Text that is no number changes nothing.
TEST_F(GeneralPageTest, FrameRateRunsTheEngineWithinOneToFortyAndRefusesWhatIsNoNumber)
{
    open();
    struct Case
    {
        const char* typed;
        double running;
        const char* stored;
        const char* shown;
    };
    const Case cases[] = {
        {"100", 40.0, "40", "100"},   {"12.5", 12.5, "12.5", "12.5"}, {"abc", 12.5, "12.5", "12.5"},
        {"0", 1.0, "1", "0"},         {"12,5", 12.5, "12.5", "12.5"}, {"41", 40.0, "40", "41"},
        {"40", 40.0, "40", "40"},     {"1", 1.0, "1", "1"},           {"0.5", 1.0, "1", "0.5"},
        {"-5", 1.0, "1", "-5"},       {"39.9", 39.9, "39.9", "39.9"}, {"1abc", 39.9, "39.9", "39.9"},
        {"9999", 40.0, "40", "9999"}, {"30", 30.0, "30", "30"},
    };
    for (const auto& c : cases)
    {
        type("DMX frame rate", c.typed);
        EXPECT_EQ(engine->getEngineFreq(), c.running) << c.typed;
        EXPECT_EQ(thing("DmxRefreshRate"), c.stored) << c.typed;
        EXPECT_EQ(field("DMX frame rate").getText(), c.shown) << c.typed;
    }
    EXPECT_TRUE(pumpUntil([&] { return engine->isEngineFreqApplied(); }));

    // Not a finite number: the engine keeps its rate and the row its value.
    for (const char* typed : {"nan", "inf", "-inf", "1e999", ""})
    {
        type("DMX frame rate", typed);
        EXPECT_EQ(engine->getEngineFreq(), 30.0) << typed;
        EXPECT_EQ(thing("DmxRefreshRate"), "30") << typed;
        EXPECT_EQ(field("DMX frame rate").getText(), "30") << typed;
    }
}

// A size typed into a font row (of two characters) is stored as typed with the two
// others, and applied at least 8: 5 stores 5 and applies 8. A third character does
// not fit. Text that is no number changes nothing.
TEST_F(GeneralPageTest, FontSizesAreStoredAsTypedAndAppliedAtLeastEight)
{
    open();
    struct Case
    {
        const char* typed;
        const char* stored;
        float applied;
    };
    const Case cases[] = {
        {"5", "5|16.0|16.0", 8.0f},    {"8", "8|16.0|16.0", 8.0f},     {"14", "14|16.0|16.0", 14.0f},
        {"7", "7|16.0|16.0", 8.0f},    {"0", "0|16.0|16.0", 8.0f},     {"-1", "-1|16.0|16.0", 8.0f},
        {"99", "99|16.0|16.0", 99.0f}, {"100", "10|16.0|16.0", 10.0f}, {"ab", "10|16.0|16.0", 10.0f},
        {"1a", "10|16.0|16.0", 10.0f}, {"", "10|16.0|16.0", 10.0f},
    };
    for (const auto& c : cases)
    {
        type("Small font size", c.typed);
        EXPECT_EQ(thing("Fonts"), c.stored) << c.typed;
        EXPECT_EQ(defFontSz, c.applied) << c.typed;
    }
    type("Large font size", "20");
    EXPECT_EQ(thing("Fonts"), "10|20|16.0");
    EXPECT_EQ(largeFontSz, 20.0f);
    EXPECT_EQ(showControlFontSz, 16.0f);
}

// A double click into a font row that shows "12.0" and two digits typed: the row takes
// them. The double click selected the "12" of "12.0"; the row, of two characters,
// took nothing typed over it, and Return refused ".0", a text nobody typed.
TEST_F(GeneralPageTest, AFontSizeTypedAfterADoubleClickIsTaken)
{
    auto& shownPage = open();
    shownPage.addToDesktop(0);
    shownPage.setVisible(true);
    auto& box = field("Small font size");
    ASSERT_EQ(box.getText(), "12.0");
    auto* peer = shownPage.getPeer();
    ASSERT_NE(peer, nullptr);
    // Over the "1" of the text, as the display delivers a double click there.
    const auto at =
        peer->getComponent().getLocalPoint(&box, juce::Point<int>(6, box.getHeight() / 2)).toFloat();
    auto time = juce::Time::currentTimeMillis();
    const auto send = [&](juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time += 30);
    };
    const auto left = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
    send({});
    for (int click = 0; click < 2; ++click)
    {
        send(left);
        send({});
    }
    auto* editor = box.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    takePendingConsoleText();
    for (const char key : {'1', '4'})
        editor->keyPressed(juce::KeyPress(key, {}, (juce::juce_wchar)key));
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(box.getText(), "14");
    EXPECT_EQ(thing("Fonts"), "14|16.0|16.0");
    EXPECT_EQ(defFontSz, 14.0f);
    EXPECT_EQ(takePendingConsoleText(), "");
    shownPage.removeFromDesktop();
}

// Counts and ports typed into the page are stored as typed, without limits; the
// show-control window and the device grid hold them to what they build (1 to 50 rows,
// 2 to 50 devices a row), and OSC says it cannot listen on a port beyond 65535 (0
// takes any free port). Text that is no number, or no whole number, changes nothing.
TEST_F(GeneralPageTest, TypedCountsAreStoredAsTypedAndHeldWhereTheyAreRead)
{
    open();
    struct Case
    {
        const char* field;
        const char* typed;
        const char* name;
        const char* stored;
        int applied; // as the reader holds it; 0: a port
    };
    const auto rows = [&]
    { return ShowControlGrid::buttonGrid(ThingModel().getThings("ShowControlGridSize")).rows; };
    const auto perRow = [&]
    { return DeviceGridLayout::cellsPerRow(ThingModel().getIntThing("DevicesGrid", 10)); };
    const Case cases[] = {
        {"Button rows", "99", "ShowControlGridSize", "99|5|3", 50},
        {"Button rows", "50", "ShowControlGridSize", "50|5|3", 50},
        {"Button rows", "51", "ShowControlGridSize", "51|5|3", 50},
        {"Button rows", "7", "ShowControlGridSize", "7|5|3", 7},
        {"Button rows", "1", "ShowControlGridSize", "1|5|3", 1},
        {"Button rows", "0", "ShowControlGridSize", "0|5|3", 1},
        {"Button rows", "-3", "ShowControlGridSize", "-3|5|3", 1},
        {"Button rows", "abc", "ShowControlGridSize", "-3|5|3", 1},
        {"Button rows", "1.5", "ShowControlGridSize", "-3|5|3", 1},
        {"Button rows", "12abc", "ShowControlGridSize", "-3|5|3", 1},
        {"Button rows", "", "ShowControlGridSize", "-3|5|3", 1},
        {"(Grid) Devices per row", "99", "DevicesGrid", "99", 50},
        {"(Grid) Devices per row", "1", "DevicesGrid", "1", 2},
        {"(Grid) Devices per row", "2", "DevicesGrid", "2", 2},
        {"(Grid) Devices per row", "abc", "DevicesGrid", "2", 2},
        {"Transmit port", "70000", "OscOut", "70000", 0},
        {"Transmit port", "-1", "OscOut", "-1", 0},
        {"Transmit port", "8001", "OscOut", "8001", 0},
        {"Transmit port", "8001x", "OscOut", "8001", 0},
    };
    for (const auto& c : cases)
    {
        type(c.field, c.typed);
        EXPECT_EQ(thing(c.name), c.stored) << c.field << " " << c.typed;
        if (juce::String(c.name) == "ShowControlGridSize")
            EXPECT_EQ(rows(), c.applied) << c.typed;
        else if (juce::String(c.name) == "DevicesGrid")
            EXPECT_EQ(perRow(), c.applied) << c.typed;
    }

    // With OSC on, each receive port is stored and tried at once.
    set(GeneralComponent::oscOn, true);
    const struct
    {
        const char* typed;
        const char* stored;
        bool listening;
    } ports[] = {{"70000", "70000", false}, {"0", "0", true}, {"-1", "-1", false}, {"abc", "-1", false}};
    for (const auto& c : ports)
    {
        type("Receive port", c.typed);
        EXPECT_EQ(thing("OscIn"), c.stored) << c.typed;
        EXPECT_EQ(host->handler.getOscInputPort() > 0, c.listening) << c.typed;
    }
    set(GeneralComponent::oscOn, false);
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
