#include "base/TermMsg.h"
#include "showcontrol/CellFeedback.h"
#include "showcontrol/FaderLevels.h"
#include "showcontrol/GmSlider.h"
#include "showcontrol/RadioChain.h"
#include "showcontrol/ShowControlGrid.h"
#include "showcontrol/ShowControlLayout.h"
#include "showcontrol/TapTempo.h"
#include "showcontrol/TempoSlider.h"

#include <gtest/gtest.h>

#include <map>

TEST(ShowControlGrid, SettingsAreClampedAndNeedExactlyOneRow)
{
    struct Case
    {
        std::vector<juce::String> rows;
        int pages, rows_, columns;
    };
    const Case buttons[] = {
        {{}, 3, 10, 5},                     // defaults
        {{"7|4|6|2"}, 2, 4, 6},             // rows, columns, pages
        {{"7|0|51|-3"}, 1, 1, 50},          // clamped into 1..50
        {{"7|4|6|2", "8|2|2|2"}, 3, 10, 5}, // two rows: defaults
        {{"7|12|x|9"}, 3, 12, 5},           // reading stops at the first bad field
    };
    for (const auto& c : buttons)
    {
        const auto g = ShowControlGrid::buttonGrid(c.rows);
        EXPECT_EQ(g.pages, c.pages) << c.rows.size();
        EXPECT_EQ(g.rows, c.rows_);
        EXPECT_EQ(g.columns, c.columns);
    }
    const auto snapshots = ShowControlGrid::snapshotGrid({"1|4|8|30"});
    EXPECT_EQ(snapshots.pages, 10); // snapshot pages stop at 10
    EXPECT_EQ(ShowControlGrid::snapshotGrid({}).rows, 4);
    EXPECT_EQ(ShowControlGrid::snapshotGrid({}).columns, 8);
    EXPECT_EQ(ShowControlGrid::snapshotGrid({}).pages, 1);

    const auto faders = ShowControlGrid::faderGrid({"1|0|80"});
    EXPECT_EQ(faders.columns, 1); // faders per page
    EXPECT_EQ(faders.pages, 50);
    const auto one = ShowControlGrid::faderGrid({"1|80|1"});
    EXPECT_EQ(one.columns, 50);
    EXPECT_EQ(one.pages, 1);
    EXPECT_EQ(ShowControlGrid::faderGrid({}).columns, 10);
    EXPECT_EQ(ShowControlGrid::faderGrid({}).pages, 3);
}

TEST(ShowControlGrid, CellIndexesAndDrops)
{
    const CellGrid g{3, 10, 5};
    EXPECT_EQ(ShowControlGrid::indexOf(g, {1, 0, 3}), 53);
    EXPECT_EQ(ShowControlGrid::positionOf(g, 55), (CellPosition{1, 1, 0}));
    EXPECT_EQ(ShowControlGrid::positionOf(g, 149), (CellPosition{2, 9, 4}));
    const CellGrid snaps{1, 4, 8};
    EXPECT_EQ(ShowControlGrid::indexOf(snaps, {0, 4, 2}), 34); // page 2, row 1, column 3 of 4 × 8 grids

    // Three items on cell 53 fill 53, 54 and 55; at the grid's end the drop stops at the last cell.
    EXPECT_EQ(ShowControlGrid::dropSlots(g, 53, 3), (std::vector<int>{53, 54, 55}));
    EXPECT_EQ(ShowControlGrid::dropSlots(g, 148, 5), (std::vector<int>{148, 149}));
    EXPECT_TRUE(ShowControlGrid::dropSlots(g, -1, 2).empty());
}

TEST(ShowControlLayout, CellsFadersMasterStripAndLanes)
{
    EXPECT_EQ(ShowControlLayout::cellBounds(1000, 400, 10, 5, 0, 0), juce::Rectangle<int>(5, 5, 194, 34));
    EXPECT_EQ(ShowControlLayout::cellBounds(1000, 400, 10, 5, 0, 1).getPosition(), juce::Point<int>(204, 5));
    EXPECT_EQ(ShowControlLayout::cellBounds(1000, 400, 10, 5, 1, 0).getPosition(), juce::Point<int>(5, 44));

    EXPECT_EQ(ShowControlLayout::companionBounds(405, 10, 2), juce::Rectangle<int>(5, 85, 70, 35));
    EXPECT_EQ(ShowControlLayout::faderBounds(600, 405, 10, 2), juce::Rectangle<int>(80, 85, 500, 35));

    EXPECT_EQ(ShowControlLayout::momentaryDiscDiameter(100), 50);
    EXPECT_EQ(ShowControlLayout::momentaryDiscDiameter(200), 60);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ShowControlLayout::laneBounds(i, 3, 300, 100), juce::Rectangle<int>(0, 33 * i, 300, 33));

    // Strip 55 high, 1000 wide: s = 35, A = (1000 - 175 - 70) / 2 = 377.
    const auto m = ShowControlLayout::masterBounds(1000, 55);
    EXPECT_EQ(m[0], juce::Rectangle<int>(10, 10, 35, 35));
    EXPECT_EQ(m[1], juce::Rectangle<int>(60, 10, 362, 35));
    EXPECT_EQ(m[2].getX(), 442);
    EXPECT_EQ(m[3].getX(), 487); // square buttons 45 apart
    EXPECT_EQ(m[4], juce::Rectangle<int>(537, 10, 362, 35));
    EXPECT_EQ(m[5].getX(), 909);
    EXPECT_EQ(m[6].getX(), 954);
}

TEST(FaderLevels, EngineLevelsLevelBoxAndMidi)
{
    EXPECT_EQ(FaderLevels::engineLevel(255), 0xffffu);
    EXPECT_EQ(FaderLevels::engineLevel(128), 32896u);
    EXPECT_EQ(FaderLevels::engineLevel(0), 0u);

    EXPECT_EQ(FaderLevels::companionText(0), "OFF");
    EXPECT_EQ(FaderLevels::companionText(1), "0%");
    EXPECT_EQ(FaderLevels::companionText(128), "50%");
    EXPECT_EQ(FaderLevels::companionText(255), "100%");
    EXPECT_EQ(FaderLevels::companionFromPercent(50), 128.0);
    EXPECT_EQ(FaderLevels::companionFromPercent(100), 255.0);
    EXPECT_EQ(FaderLevels::companionFromPercent(0.1), 0.0);

    // A controller at 127 sets 254, not 255: kept as stored shows expect it.
    EXPECT_EQ(FaderLevels::fromMidi(juce::MidiMessage::controllerEvent(1, 7, 127)), 254.0);
    EXPECT_EQ(FaderLevels::fromMidi(juce::MidiMessage::noteOn(1, 60, (juce::uint8)100)), 255.0);
    EXPECT_EQ(FaderLevels::fromMidi(juce::MidiMessage::noteOn(1, 60, (juce::uint8)0)), 0.0);
    EXPECT_EQ(FaderLevels::fromMidi(juce::MidiMessage::noteOff(1, 60)), 0.0);

    EXPECT_EQ(FaderLevels::midiEcho(255), 127);
    EXPECT_EQ(FaderLevels::midiEcho(1), 0);
    EXPECT_EQ(FaderLevels::midiEcho(128), 64);
}

TEST(TapTempo, AveragesTapsLearnsAndIgnoresZeroIntervals)
{
    TapTempo tap(1000);
    // The first tap after a pause only starts learning.
    auto r = tap.tap(5000);
    EXPECT_TRUE(r.startLearning);
    EXPECT_FALSE(r.speed.has_value());
    r = tap.tap(5500); // 500 ms: 120 bpm
    ASSERT_TRUE(r.speed.has_value());
    EXPECT_DOUBLE_EQ(*r.speed, 10000.0);
    r = tap.tap(6500); // 1000 ms: 60 bpm; average of 120 and 60
    EXPECT_DOUBLE_EQ(tap.getAverageBpm(), 90.0);
    EXPECT_DOUBLE_EQ(*r.speed, 7500.0);

    // Two taps in the same millisecond carry no tempo and change nothing.
    r = tap.tap(6500);
    EXPECT_FALSE(r.startLearning);
    EXPECT_FALSE(r.speed.has_value());
    EXPECT_DOUBLE_EQ(tap.getAverageBpm(), 90.0);
    EXPECT_DOUBLE_EQ(tap.getTapCount(), 2.0);

    // 2001 ms later: a new learning run, the speed stays.
    r = tap.tap(8501);
    EXPECT_TRUE(r.startLearning);
    EXPECT_FALSE(r.speed.has_value());

    // Learning ends on the 21st tick after the last tap.
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(tap.tick(true)) << i;
    EXPECT_TRUE(tap.tick(true));
    EXPECT_DOUBLE_EQ(tap.getTapCount(), 0.0);
}

TEST(CellFeedback, AddressesTextsColoursAndEchoes)
{
    using K = CellFeedback::Kind;
    EXPECT_EQ(CellFeedback::runAddress(K::button, {0, 1, 2}), "/sc/btn/run/1/2/3");
    EXPECT_EQ(CellFeedback::labelAddress(K::button, {0, 1, 2}), "/sc/btn/label/1/2/3");
    EXPECT_EQ(CellFeedback::runAddress(K::fader, {1, 0, 3}), "/sc/fade/run/2/4");
    EXPECT_EQ(CellFeedback::labelAddress(K::fader, {1, 0, 3}), "/sc/fade/label/2/4");
    EXPECT_EQ(CellFeedback::runAddress(K::snapshot, {0, 3, 7}), "/sc/snap/run/1/4/8");
    EXPECT_EQ(CellFeedback::labelAddress(K::snapshot, {0, 3, 7}), "/sc/snap/label/1/4/8");

    EXPECT_EQ(CellFeedback::triggerText({"A", "B"}), "A | B\n");
    EXPECT_EQ(CellFeedback::triggerText({}), "");

    EXPECT_EQ(CellFeedback::radioColour(1, 0x33).getARGB(), 0x33ffff44u);
    EXPECT_EQ(CellFeedback::radioColour(5, 0x33).getARGB(), 0x33ffff44u); // group 5 is group 1's yellow
    EXPECT_EQ(CellFeedback::radioColour(5, 0xcc).getARGB(), 0xccffff44u);
    EXPECT_EQ(CellFeedback::radioColour(2, 0xff).getARGB(), 0xff44ff44u);
    EXPECT_EQ(CellFeedback::radioColour(4, 0xff).getARGB(), 0xffff4444u);

    auto bytes = [](const juce::MidiMessage& m)
    {
        std::vector<int> b;
        for (int i = 0; i < m.getRawDataSize(); ++i)
            b.push_back(m.getRawData()[i]);
        return b;
    };
    const auto noteOn = CellFeedback::midiEcho(juce::MidiMessage::noteOn(3, 60, (juce::uint8)100), 0);
    ASSERT_TRUE(noteOn.has_value());
    EXPECT_EQ(bytes(*noteOn), (std::vector<int>{0x92, 60, 0})); // a button off: velocity 0
    const auto cc = CellFeedback::midiEcho(juce::MidiMessage::controllerEvent(2, 7, 10), 127);
    ASSERT_TRUE(cc.has_value());
    EXPECT_EQ(bytes(*cc), (std::vector<int>{0xb1, 7, 127}));
    EXPECT_FALSE(CellFeedback::midiEcho(juce::MidiMessage::pitchWheel(1, 100), 127).has_value());
}

TEST(CellFeedback, MasterTexts)
{
    EXPECT_EQ(CellFeedback::grandMasterText(255), "Grand Master 100.0%");
    EXPECT_NEAR(CellFeedback::percentToGrandMaster(50), 127.5, 1e-4);
    EXPECT_EQ(CellFeedback::speedText(10000, false), "Speed 100% | 120.0 bpm");
    EXPECT_EQ(CellFeedback::speedText(5000, false), "Speed 50% | 60.0 bpm");
    EXPECT_EQ(CellFeedback::speedText(10000, true), "Learning: 120.00");
    EXPECT_NEAR(CellFeedback::bpmToSpeed(60), 5000.0, 1e-3);
    EXPECT_NEAR(CellFeedback::bpmToSpeed(20), 1666.67, 1e-2);
    // Speed 12345: 148.1 bpm.
    EXPECT_EQ(juce::String::formatted("%.1f", (double)CellFeedback::speedToBpm(12345)), "148.1");
}

namespace
{
// Cells whose lit states follow radio behaviour: lighting one puts out its group.
class FakeCells : public ChainCells
{
public:
    struct Cell
    {
        int group;
        bool matches;
        bool lit = false;
    };
    explicit FakeCells(std::vector<Cell> c) : cells(std::move(c)) {}
    int cellCount() const override { return (int)cells.size(); }
    int groupOf(int i) const override { return cells[(size_t)i].group; }
    bool matches(int i) const override { return cells[(size_t)i].matches; }
    bool isLit(int i) const override { return cells[(size_t)i].lit; }
    void setLit(int i, bool lit) override
    {
        cells[(size_t)i].lit = lit;
        if (lit)
            for (size_t j = 0; j < cells.size(); ++j)
                if ((int)j != i && cells[j].group == cells[(size_t)i].group && cells[j].group > 0)
                    cells[j].lit = false;
    }
    int litCell() const
    {
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i].lit)
                return (int)i;
        return -1;
    }
    std::vector<Cell> cells;
};
} // namespace

TEST(RadioChain, PressesStepThroughTheChainAndReleasesDoNothing)
{
    // Cells 1, 2 and 4 form a chain on one key; cell 3 is of the group without the key.
    FakeCells cells({{0, true}, {1, true}, {1, true}, {1, false}, {1, true}, {2, true}});
    EXPECT_EQ(RadioChain::chainGroups(cells), (std::vector<int>{1}));
    const int expected[] = {1, 2, 4, -1, 1};
    for (int step : expected)
    {
        const auto handled = RadioChain::fire(cells, true, false);
        EXPECT_EQ(cells.litCell(), step);
        // A release between presses changes nothing.
        RadioChain::fire(cells, false, false);
        EXPECT_EQ(cells.litCell(), step);
        EXPECT_FALSE(handled.empty());
        EXPECT_TRUE(std::find(handled.begin(), handled.end(), 0) == handled.end()); // not in a chain
    }
    // An unlatched note-off puts the lit cell out.
    RadioChain::fire(cells, false, true);
    EXPECT_EQ(cells.litCell(), -1);

    // A group of one cell is no chain.
    FakeCells single({{3, true}, {0, true}});
    EXPECT_TRUE(RadioChain::fire(single, true, false).empty());
    EXPECT_EQ(single.litCell(), -1);
}

// The grand master's box is typed in percent, the tempo's in beats a minute or as the
// speed in percent it shows beside them (100 % is 120 bpm); either takes back the
// whole text it shows. Text that is no number leaves either where it was, with a
// console line; so does a number outside the grand master's range, while a tempo
// beyond the speed range is held to it (20 % and -1 bpm run at 25 %, 500 bpm at 400 %).
TEST(MasterSliders, TypedTextSetsTheNumberOrKeepsTheValue)
{
    GmSlider master;
    master.setValue(102.0, juce::dontSendNotification); // 40 %
    TempoSlider tempo;
    tempo.setValue(10000.0, juce::dontSendNotification); // 120 bpm
    struct Case
    {
        juce::Slider& slider;
        const char* typed;
        double value; // 40 % is 102, 120 bpm 10000
    };
    const Case cases[] = {
        {master, "50", 127.5},
        {master, "50%", 127.5},
        {master, "1,5", 3.825},
        {master, "100", 255.0},
        {master, "grand master 100.0%", 255.0},
        {master, "-1", 0.0},
        {master, "150", 255.0},
        {master, "abc", 102.0},
        {master, "", 102.0},
        {master, "1e999", 102.0},
        {master, "x12", 102.0},
        {tempo, "60", 5000.0},
        {tempo, "60 BPM", 5000.0},
        {tempo, "75%", 7500.0},
        {tempo, "Speed 75% | 90.0 bpm", 7500.0},
        {tempo, "25%", 2500.0},
        {tempo, "20%", 2500.0},
        {tempo, "abc", 10000.0},
        {tempo, "Open", 10000.0},
        {tempo, "-1", 2500.0},
        {tempo, "500", 40000.0},
        {tempo, "1e999", 10000.0},
    };
    for (const auto& c : cases)
    {
        takePendingConsoleText();
        // The bpm are single precision: 480 bpm is 40000 give or take a hundredth.
        EXPECT_NEAR(c.slider.getValueFromText(c.typed), c.value, 1e-2) << c.typed;
        const bool kept = c.value == (c.slider.getName() == "Tempo" ? 10000.0 : 102.0);
        EXPECT_EQ(takePendingConsoleText().contains(c.slider.getName() + ": \"" + c.typed + "\" "), kept)
            << c.typed;
    }
}
