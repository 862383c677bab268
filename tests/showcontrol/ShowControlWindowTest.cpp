#include "showcontrol/ShowControlTestSupport.h"

#include "base/EventObserverRegistry.h"
#include "base/TriggerText.h"
#include "database/DbObservable.h"
#include "database/SnapshotModel.h"
#include "database/ThingModel.h"
#include "engine/EngineLocks.h"
#include "remote/OscSend.h"
#include "support/TypedField.h"

namespace
{
// Records which panels sign up for unmapped events.
class RecordingRegistry : public EventObserverRegistry
{
public:
    RecordingRegistry() { previous = install(this); }
    ~RecordingRegistry() override { install(previous); }
    void addObs(TalvoEventObserver* o) override { observers.insert(observers.begin(), o); }
    void deleteObs(TalvoEventObserver* o) override
    {
        observers.erase(std::remove(observers.begin(), observers.end(), o), observers.end());
    }
    std::vector<TalvoEventObserver*> observers;

private:
    EventObserverRegistry* previous = nullptr;
};

// What an observer of the snapshots finds stored when it is told of a change.
struct ElementWatcher : DbObserver
{
    explicit ElementWatcher(TalvoDatabase* db) : db(db) { db->addObs(this); }
    ~ElementWatcher() override { db->deleteObs(this); }
    void dbChanged(const char* table, int id, DbChangeType) override
    {
        if (juce::String(table) == "Snapshots")
            seen.push_back(db->execQuery("SELECT count(*) FROM SnapshotElements WHERE SnapshotID=?", {id})
                               .getIntField(0));
    }
    TalvoDatabase* db;
    std::vector<int> seen;
};

TalvoEventKbd keyEvent(int code, bool pressed)
{
    return TalvoEventKbd({code, 0, 0}, pressed);
}
} // namespace

TEST_F(ShowControlShowTest, ALookButtonPlaysOnItsLayerAndGoesOutWhenPressedAgain)
{
    const int look = lookOf(1, 200);
    cell(0, look, -1);
    cell(6, lookOf(2, 100), -1); // page 1, row 2, column 2
    open();

    ASSERT_TRUE(button(0).isBound());
    EXPECT_EQ(button(0).getButtonText(), "Look");
    EXPECT_EQ(out(0), 0);
    click(button(0));
    EXPECT_TRUE(button(0).getToggleState());
    EXPECT_EQ(out(0), 200);
    EXPECT_EQ(out(1), 0);
    EXPECT_TRUE(feedback.sent.contains("/sc/btn/run/1/1/1 1"));

    click(button(6));
    EXPECT_EQ(out(1), 100);
    EXPECT_EQ(out(0), 200); // no radio group: both play

    click(button(0));
    EXPECT_FALSE(button(0).getToggleState());
    EXPECT_EQ(out(0), 0);
    EXPECT_TRUE(feedback.sent.contains("/sc/btn/run/1/1/1 0"));

    // An empty cell runs nothing.
    click(button(1));
    EXPECT_FALSE(button(1).isBound());
    EXPECT_EQ(out(0), 0);
}

TEST_F(ShowControlShowTest, RadioGroupsReplaceEachOtherAndChainOnOneKey)
{
    const int a = cell(0, lookOf(1, 200), -1), b = cell(1, lookOf(2, 150), -1),
              c = cell(2, lookOf(1, 50), -1);
    for (int id : {a, b, c})
    {
        ShowControlModel(id).setIntField("RadioGroup", 2);
        ShowControlModel(id).addTrigger(1, "112:0"); // F1
    }
    open();
    EXPECT_EQ(button(0).findColour(juce::TextButton::buttonColourId).getARGB(), 0x3344ff44u);

    // Each press of the shared key lights the next cell; the last press puts all out.
    const struct
    {
        int lit;
        int ch0, ch1;
    } steps[] = {{0, 200, 0}, {1, 0, 150}, {2, 50, 0}, {-1, 0, 0}, {0, 200, 0}};
    for (const auto& s : steps)
    {
        auto press = keyEvent(112, true);
        EXPECT_TRUE(panel().getButtons().handleEvent(&press)); // what only the chain takes is passed on
        auto release = keyEvent(112, false);
        panel().getButtons().handleEvent(&release);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(button(i).getToggleState(), i == s.lit) << "step lighting " << s.lit << " cell " << i;
        EXPECT_EQ(out(0), s.ch0) << s.lit;
        EXPECT_EQ(out(1), s.ch1) << s.lit;
    }
}

TEST_F(ShowControlShowTest, TriggersMomentaryCellsAndMidiLatching)
{
    const int plain = cell(0, lookOf(1, 200), -1);
    const int flash = cell(1, lookOf(2, 90), -1);
    ShowControlModel(plain).addTrigger(2, "144:60:100");
    ShowControlModel(flash).setIntField("Momentary", 1);
    ShowControlModel(flash).addTrigger(2, "144:61:100");
    ShowControlModel(flash).addTrigger(1, "65:0");
    open();

    auto midi = [&](int status, int note, int velocity)
    {
        TalvoEventMidi e(juce::MidiMessage(status, note, velocity));
        return panel().getButtons().handleEvent(&e);
    };
    // A plain cell flips on each note-on and ignores note-offs.
    EXPECT_FALSE(midi(0x90, 60, 100));
    EXPECT_TRUE(button(0).getToggleState());
    EXPECT_FALSE(midi(0x80, 60, 0));
    EXPECT_TRUE(button(0).getToggleState());
    EXPECT_FALSE(midi(0x90, 60, 100));
    EXPECT_FALSE(button(0).getToggleState());
    // A momentary cell follows the note, and the key from down to up.
    midi(0x90, 61, 100);
    EXPECT_EQ(out(1), 90);
    midi(0x90, 61, 0);
    EXPECT_EQ(out(1), 0);
    auto down = keyEvent(65, true), up = keyEvent(65, false);
    panel().getButtons().handleEvent(&down);
    EXPECT_EQ(out(1), 90);
    panel().getButtons().handleEvent(&up);
    EXPECT_EQ(out(1), 0);
    // A note that no cell carries is passed on; the echo of a note trigger is the note.
    EXPECT_TRUE(midi(0x90, 70, 100));
    EXPECT_TRUE(feedback.midi.contains("144 61 0"));
    EXPECT_TRUE(feedback.midi.contains("144 61 127"));
}

TEST_F(ShowControlShowTest, ACuelistButtonRunsWithALaneUntilItsCuelistEnds)
{
    const int list = cuelistOf({lookOf(1, 120)}, 0.2f);
    CueModel(CuelistModel(list).getCues().front().id).setIntField("FinishAction", 1);
    cell(0, -1, list);
    open();
    EXPECT_EQ(button(0).getButtonText(), "Chase");
    click(button(0));
    EXPECT_TRUE(panel().hasLane(&button(0)));
    EXPECT_EQ(out(0), 120);
    // The cuelist ends by itself: the cell goes dark and its lane goes at the next check.
    for (int i = 0; i < 48 && button(0).layerReset.load() == false; ++i)
        stage.stepFrame();
    panel().getButtons().checkCells();
    EXPECT_FALSE(button(0).getToggleState());
    EXPECT_FALSE(panel().hasLane(&button(0)));
}

TEST_F(ShowControlShowTest, ASubmasterScalesItsLookAndAKeyRaisesAndLowersIt)
{
    const int row = cell(0, lookOf(1, 200), -1, false);
    ShowControlModel(row).addTrigger(1, "66:0");
    ShowControlModel(row).addTrigger(2, "176:7:0");
    open();
    auto& f = fader(0);
    ASSERT_TRUE(f.isBound());
    EXPECT_TRUE(f.getTextFromValue(0).startsWith("Look ")) << f.getTextFromValue(0);

    f.setValue(128, juce::sendNotificationSync);
    // 200 at level 128 × 257 = 32896: 200 × 32896 / 65535 = 100.39
    EXPECT_EQ(out(0), 100);
    EXPECT_EQ(f.getCompanion().getTextFromValue(f.getCompanion().getValue()), "50%");
    EXPECT_TRUE(feedback.sent.joinIntoString("\n").contains("/sc/fade/run/1/1 0.50196"));
    f.setValue(255, juce::sendNotificationSync);
    EXPECT_EQ(out(0), 200);
    f.setValue(0, juce::sendNotificationSync);
    EXPECT_EQ(out(0), 0);

    // A key raises the fader on press and lowers it on release.
    auto down = keyEvent(66, true), up = keyEvent(66, false);
    EXPECT_FALSE(panel().getFaders().handleEvent(&down));
    pumpMessages(50);
    EXPECT_EQ(f.getValue(), 255.0);
    panel().getFaders().handleEvent(&up);
    pumpMessages(50);
    EXPECT_EQ(f.getValue(), 0.0);
    // A controller at 127 sets 254.
    TalvoEventMidi cc(juce::MidiMessage::controllerEvent(1, 7, 127));
    panel().getFaders().handleEvent(&cc);
    EXPECT_EQ(f.getValue(), 254.0);
    EXPECT_EQ(out(0), 199); // 200 × 254 × 257 / 65535 = 199.2
    EXPECT_TRUE(feedback.midi.contains("176 7 127"));
}

TEST_F(ShowControlShowTest, CuelistFadersEachLoseTheirLaneWhenTheirListsEndTogether)
{
    const int listA = cuelistOf({lookOf(1, 80)}, 0.2f);
    const int listB = cuelistOf({lookOf(2, 90)}, 0.2f);
    for (int list : {listA, listB})
        CueModel(CuelistModel(list).getCues().front().id).setIntField("FinishAction", 1);
    cell(0, -1, listA, false);
    cell(1, -1, listB, false);
    open();
    fader(0).setValue(255, juce::sendNotificationSync);
    fader(1).setValue(255, juce::sendNotificationSync);
    EXPECT_TRUE(panel().hasLane(&fader(0)));
    EXPECT_TRUE(panel().hasLane(&fader(1)));
    EXPECT_EQ(out(0), 80);
    EXPECT_EQ(stage.getOutFrame()[1], 90); // the same frame
    // Both lists end within the same frames, before the strip's timer looks.
    for (int i = 0; i < 48; ++i)
        stage.stepFrame();
    panel().getFaders().checkFinished();
    EXPECT_FALSE(panel().hasLane(&fader(0)));
    EXPECT_FALSE(panel().hasLane(&fader(1)));
    EXPECT_EQ(fader(0).getValue(), 255.0); // the faders stay up
}

TEST_F(ShowControlShowTest, ASnapshotStoresInOneTransactionAndRecalls)
{
    cell(0, lookOf(1, 200), -1);
    cell(1, lookOf(2, 100), -1);
    const int faderRow = cell(0, lookOf(2, 250), -1, false);
    open();
    click(button(0));
    fader(0).setValue(51, juce::sendNotificationSync);
    EXPECT_EQ(out(0), 200);

    // An empty snapshot cell asks for a name and stores the state there.
    prompts.queueTexts({"Opening"});
    prompts.queueAnswer(0);
    std::vector<int> seen;
    {
        ElementWatcher watcher(db);
        click(snapshotCell(9)); // page 1, row 2, column 2 of 4 × 8
        seen = watcher.seen;
    }
    const int snapshot = count("SELECT SnapshotID FROM Snapshots WHERE Name='Opening'");
    ASSERT_GT(snapshot, 0);
    EXPECT_EQ(count("SELECT PositionInGrid FROM Snapshots"), 9);
    EXPECT_EQ(count("SELECT count(*) FROM SnapshotElements WHERE SnapshotID=?", {snapshot}), 3);
    EXPECT_EQ(text("SELECT Value FROM SnapshotElements WHERE ShowControlID=?", {faderRow}), "51.0");
    // The store is one change, told when all three values are in.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 3);
    EXPECT_TRUE(snapshotCell(9).getToggleState());

    // Change everything, then recall.
    click(button(0));
    click(button(1));
    fader(0).setValue(0, juce::sendNotificationSync);
    EXPECT_EQ(out(0), 0);
    snapshotCell(9).setToggleState(false, juce::dontSendNotification);
    click(snapshotCell(9));
    pumpMessages(50); // faders are set asynchronously
    EXPECT_TRUE(button(0).getToggleState());
    EXPECT_FALSE(button(1).getToggleState());
    EXPECT_EQ(fader(0).getValue(), 51.0);
    EXPECT_EQ(out(0), 200);
    EXPECT_EQ(out(1), 50); // 250 × 51 × 257 / 65535 = 50
}

TEST_F(ShowControlShowTest, SnapshotKeysAndACancelledCreation)
{
    open();
    // Cancelled, nothing is stored and the cell reports the state its click gave it.
    prompts.queueAnswer(1);
    click(snapshotCell(0));
    EXPECT_EQ(count("SELECT count(*) FROM Snapshots"), 0);
    EXPECT_TRUE(snapshotCell(0).getToggleState());
    EXPECT_TRUE(feedback.sent.contains("/sc/snap/run/1/1/1 1"));

    prompts.queueTexts({"Blue"});
    prompts.queueAnswer(0);
    click(snapshotCell(1));
    const int id = count("SELECT SnapshotID FROM Snapshots");
    SnapshotModel(id).addTrigger(1, "67:0");
    panel().getSnapshots().initialise();
    snapshotCell(1).setToggleState(false, juce::dontSendNotification);
    // The press lights the cell, the release darkens it again (without a recall).
    auto down = keyEvent(67, true), up = keyEvent(67, false);
    EXPECT_FALSE(panel().getSnapshots().handleEvent(&down));
    EXPECT_TRUE(snapshotCell(1).getToggleState());
    panel().getSnapshots().handleEvent(&up);
    EXPECT_FALSE(snapshotCell(1).getToggleState());
}

TEST_F(ShowControlShowTest, ClearingOrRebindingAPlayingCellStopsIt)
{
    const int row = cell(0, lookOf(1, 200), -1);
    cell(1, lookOf(1, 100), -1);
    const int faderRow = cell(0, lookOf(2, 180), -1, false);
    open();
    click(button(0));
    fader(0).setValue(255, juce::sendNotificationSync);
    EXPECT_EQ(out(0), 200);
    EXPECT_EQ(out(1), 180);

    // Clear: the row goes and what it played stops.
    button(0).selected = true;
    panel().setEditMode(true);
    panel().selectionChanged();
    prompts.queueAnswer(0);
    panel().getPrefs().buttonClicked(&panel().getPrefs().clearButton);
    EXPECT_EQ(count("SELECT count(*) FROM ShowControls WHERE ShowControlID=?", {row}), 0);
    EXPECT_FALSE(button(0).isBound());
    EXPECT_EQ(out(0), 0);
    panel().setEditMode(false);

    // A library drop on a playing cell: the new binding replaces what played.
    click(button(1));
    EXPECT_EQ(out(0), 100);
    panel().getButtons().dropItems(1, false, {lookOf(1, 30)});
    EXPECT_EQ(out(0), 0);
    EXPECT_FALSE(button(1).getToggleState());
    click(button(1));
    EXPECT_EQ(out(0), 30);

    // A fader bound again by the Properties dialog goes to 0 with its old cue.
    fader(0).reloadSlider();
    EXPECT_EQ(fader(0).getValue(), 0.0);
    EXPECT_EQ(out(1), 0);
    EXPECT_EQ(count("SELECT count(*) FROM ShowControls WHERE ShowControlID=?", {faderRow}), 1);
}

TEST_F(ShowControlShowTest, DropsFillConsecutiveCellsAndStopAtTheLast)
{
    ThingModel().saveThings("ShowControlGridSize", {"2|5|1"});
    open();
    const auto& grid = panel().getButtons().getGrid();
    ASSERT_EQ(grid.pages, 1);
    const int a = lookOf(1, 10), b = lookOf(1, 20), c = lookOf(1, 30);
    // Cue, folder, cue on cell 7 of 10: cells 7 and 9; the third item has no cell left.
    panel().getButtons().dropItems(7, false, {a, -1, b, c});
    EXPECT_TRUE(button(7).isBound());
    EXPECT_FALSE(button(8).isBound());
    EXPECT_TRUE(button(9).isBound());
    EXPECT_EQ(count("SELECT count(*) FROM ShowControls"), 2);
    EXPECT_EQ(button(7).showDataId, 1);
    EXPECT_EQ(button(9).showDataId, 2);
    EXPECT_EQ(count("SELECT PositionInGrid FROM ShowControls WHERE LookID=?", {b}), 9);

    // Overwriting asks once; No keeps everything.
    prompts.queueAnswer(1);
    panel().getButtons().dropItems(9, false, {c});
    EXPECT_EQ(prompts.count(), 1u);
    EXPECT_EQ(count("SELECT LookID FROM ShowControls WHERE PositionInGrid=9"), b);
}

TEST_F(ShowControlShowTest, ADragThatLeavesThePanelDoesNotBlockClicks)
{
    cell(0, lookOf(1, 200), -1);
    open();
    auto& buttons = panel().getButtons();
    const juce::DragAndDropTarget::SourceDetails drag(
        "Cue", nullptr, buttons.getLocalPoint(&button(0), juce::Point<int>(5, 5)));
    buttons.itemDragMove(drag);
    EXPECT_TRUE(buttons.isDragOver());
    buttons.itemDragExit(drag);
    EXPECT_FALSE(buttons.isDragOver());
    click(button(0));
    EXPECT_EQ(out(0), 200);
}

// The release that ends a drag over the panel is no click, in edit mode too: the lit
// state the framework's click flipped goes back and the selection stays as it was.
TEST_F(ShowControlShowTest, TheClickEndingADragOverTheButtonsIsIgnoredInEditMode)
{
    cell(0, lookOf(1, 200), -1);
    open();
    click(button(0));
    ASSERT_EQ(out(0), 200);
    panel().setEditMode(true);
    auto& buttons = panel().getButtons();
    buttons.itemDragMove(juce::DragAndDropTarget::SourceDetails(
        "SCButton", &button(0), buttons.getLocalPoint(&button(0), juce::Point<int>(5, 5))));
    ASSERT_TRUE(buttons.isDragOver());
    button(0).setToggleState(false, juce::dontSendNotification); // the framework's click
    buttons.buttonClicked(&button(0));
    EXPECT_TRUE(button(0).getToggleState());
    EXPECT_FALSE(button(0).selected);
    EXPECT_EQ(out(0), 200);
}

TEST_F(ShowControlShowTest, ResetOutputStopsEverythingAtOnce)
{
    const int list = cuelistOf({lookOf(1, 120)}, 10.0f);
    cell(0, -1, list);
    cell(0, lookOf(2, 200), -1, false);
    open();
    click(button(0));
    fader(0).setValue(255, juce::sendNotificationSync);
    EXPECT_EQ(out(0), 120);
    EXPECT_EQ(out(1), 200);
    panel().resetOutput();
    EXPECT_EQ(out(0), 0);
    EXPECT_EQ(out(1), 0);
    EXPECT_EQ(fader(0).getValue(), 0.0);
    panel().getButtons().checkCells(); // the cuelist reported its reset
    EXPECT_FALSE(button(0).getToggleState());
}

TEST_F(ShowControlShowTest, PanelsSignUpInOrderAndLeaveWithTheWindow)
{
    RecordingRegistry registry;
    open();
    ASSERT_EQ(registry.observers.size(), 3u);
    // Newest first: snapshots, faders, buttons.
    EXPECT_EQ(registry.observers[0], &panel().getSnapshots());
    EXPECT_EQ(registry.observers[1], &panel().getFaders());
    EXPECT_EQ(registry.observers[2], &panel().getButtons());
    delete window;
    window = nullptr;
    EXPECT_TRUE(registry.observers.empty());
    EXPECT_TRUE(stage.getLayers().empty() || stage.getShowData().getCueLayer(0) == nullptr);
}

TEST_F(ShowControlShowTest, ASpeedChangeIsKeptWhenTheWindowCloses)
{
    open();
    pumpMessages(50);
    panel().getMasters().speedSlider.setValue(5000, juce::sendNotificationSync);
    EXPECT_EQ(stage.getMasterSpeed(), 5000);
    delete window; // before the timer's next save
    window = nullptr;
    EXPECT_FLOAT_EQ(ThingModel().getFloatThing("MasterTempo", 0.0f), 5000.0f);

    open();
    pumpMessages(50);
    EXPECT_EQ(panel().getMasters().speedSlider.getValue(), 5000.0);
    panel().getMasters().gmSlider.setValue(128, juce::sendNotificationSync);
    EXPECT_EQ(stage.getGrandMaster(), 128);
    EXPECT_EQ(panel().getMasters().gmSlider.getTextFromValue(255), "Grand Master 100.0%");
}

// The tempo typed into its box, in beats a minute, sets the speed 120 bpm makes 100 %
// (10000); a tempo beyond the speed range of 25 % to 400 % (30 to 480 bpm) runs at
// its nearer end: 20 bpm gives 1666.67, raised to 2500. A fader's level typed in
// percent into its companion is level × 255 / 100, rounded, held to 0 to 255, and
// the look follows (dimmer 200 at 128 is 200 × 128 × 257 / 65535 = 100). Text that
// is no number leaves either where it was.
TEST_F(ShowControlShowTest, TypedTempoAndFaderLevelsAreHeldToTheirRanges)
{
    cell(0, lookOf(1, 200), -1, false);
    open();
    pumpMessages(50);
    auto& tempo = panel().getMasters().speedSlider;
    auto* tempoBox = sliderBox(tempo);
    ASSERT_NE(tempoBox, nullptr);
    const struct
    {
        const char* typed;
        double speed; // 7000: kept
    } tempos[] = {
        {"60", 5000.0},  {"120", 10000.0}, {"30", 2500.0},   {"20", 2500.0},    {"-1", 2500.0},
        {"0", 2500.0},   {"480", 40000.0}, {"481", 40000.0}, {"1000", 40000.0}, {"75%", 7500.0},
        {"abc", 7000.0}, {"1abc", 7000.0}, {"nan", 7000.0},  {"inf", 7000.0},   {"1e999", 7000.0},
    };
    for (const auto& c : tempos)
    {
        tempo.setValue(7000.0, juce::sendNotificationSync);
        typeInto(*tempoBox, c.typed);
        EXPECT_EQ(tempo.getValue(), c.speed) << c.typed;
        EXPECT_EQ(stage.getMasterSpeed(), (int)c.speed) << c.typed;
    }

    auto& f = fader(0);
    ASSERT_TRUE(f.isBound());
    auto* levelBox = sliderBox(f.getCompanion());
    ASSERT_NE(levelBox, nullptr);
    const struct
    {
        const char* typed;
        double level; // 64: kept
        int dimmer;
    } levels[] = {
        {"50", 128.0, 100}, {"100", 255.0, 200}, {"150", 255.0, 200}, {"0", 0.0, 0},     {"-5", 0.0, 0},
        {"0.2", 1.0, 0},    {"abc", 64.0, 50},   {"1abc", 64.0, 50},  {"nan", 64.0, 50},
    };
    for (const auto& c : levels)
    {
        f.setValue(64.0, juce::sendNotificationSync);
        typeInto(*levelBox, c.typed);
        EXPECT_EQ(f.getCompanion().getValue(), c.level) << c.typed;
        EXPECT_EQ(f.getValue(), c.level) << c.typed;
        EXPECT_EQ(out(0), c.dimmer) << c.typed;
    }
}

TEST_F(ShowControlShowTest, LearnModeChangesTheTextButNeverTheSpeed)
{
    open();
    pumpMessages(50);
    auto& slider = panel().getMasters().speedSlider;
    const auto shown = [&slider]
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(child))
                return label->getText();
        return juce::String();
    };
    // The middle, and both ends of the range where a step could be clamped.
    const struct
    {
        double value;
        const char* learning;
        const char* normal;
    } cases[] = {
        {10000.0, "Learning: 120.00", "Speed 100% | 120.0 bpm"},
        {2500.0, "Learning: 30.00", "Speed 25% | 30.0 bpm"},
        {40000.0, "Learning: 480.00", "Speed 400% | 480.0 bpm"},
    };
    for (const auto& c : cases)
    {
        slider.setValue(c.value, juce::sendNotificationSync);
        slider.setLearnMode(true);
        pumpMessages(30);
        EXPECT_EQ(slider.getValue(), c.value);
        EXPECT_EQ(shown(), c.learning);
        EXPECT_EQ(stage.getMasterSpeed(), (int)c.value);
        slider.setLearnMode(false);
        pumpMessages(30);
        EXPECT_EQ(slider.getValue(), c.value);
        EXPECT_EQ(shown(), c.normal);
        EXPECT_EQ(stage.getMasterSpeed(), (int)c.value);
    }
}

TEST_F(ShowControlShowTest, LayoutSettingsShapeTheWindow)
{
    ThingModel things;
    things.saveThings("ShowControlGridSize", {"4|5|0"});
    things.saveThings("ShowControlSubmasters", {"80|1"});
    open();
    EXPECT_EQ(panel().getButtons().getNumTabs(), 1);
    EXPECT_EQ(panel().getButtons().getTabBarDepth(), 0); // one page: no tab bar
    EXPECT_EQ(panel().getButtons().getButtons().size(), 20u);
    EXPECT_EQ(panel().getFaders().getFaders().size(), 50u);
    EXPECT_EQ(panel().getFaders().getTabBarDepth(), 0);
    EXPECT_EQ(panel().getSnapshots().getCells().size(), 32u);
    // Every cell cleared its remote label when it was built.
    EXPECT_TRUE(feedback.sent.contains("/sc/btn/label/1/4/5 ''"));
    EXPECT_TRUE(feedback.sent.contains("/sc/fade/label/1/50 ''"));
    EXPECT_TRUE(feedback.sent.contains("/sc/snap/label/1/4/8 ''"));
    EXPECT_EQ(panel().getMasters().getHeight(), 55);
    EXPECT_EQ(panel().getMasters().getBottom(), panel().getHeight());
}

TEST_F(ShowControlShowTest, ThePropertiesDialogEditsEverySelectedCell)
{
    const int buttonRow = cell(0, lookOf(1, 200), -1);
    const int faderRow = cell(0, lookOf(2, 100), -1, false);
    ShowControlModel(faderRow).setFloatField("FadeIn", 2.5f);
    open();
    auto& prefs = panel().getPrefs();
    panel().setEditMode(true);
    EXPECT_TRUE(panel().isEditMode());
    EXPECT_FALSE(prefs.nameEditor.isEnabled());
    EXPECT_EQ(prefs.nameEditor.getText(), "Select button or fader (shift to select multiples)");

    // One fader: its look's name, its fade time; nothing written by loading.
    fader(0).selected = true;
    panel().selectionChanged();
    EXPECT_EQ(prefs.nameEditor.getText(), "Look");
    EXPECT_DOUBLE_EQ(prefs.fadeInSlider.getValue(), 2.5);
    EXPECT_FALSE(prefs.radioSlider.isEnabled());
    EXPECT_TRUE(ShowControlModel(faderRow).getStringField("Name").isEmpty());

    // A button and a fader: the radio group goes into both rows, momentary only the button's.
    button(0).selected = true;
    panel().selectionChanged();
    EXPECT_EQ(prefs.nameEditor.getText(), "Editing 2 objects");
    prefs.radioSlider.setValue(4, juce::sendNotificationSync);
    EXPECT_EQ(prefs.radioSlider.getTextFromValue(4), "Radio group : 4");
    EXPECT_EQ(prefs.radioSlider.getTextFromValue(0), "Radio group : OFF");
    EXPECT_EQ(ShowControlModel(buttonRow).getIntField("RadioGroup"), 4);
    EXPECT_EQ(ShowControlModel(faderRow).getIntField("RadioGroup"), 4);
    prefs.momentaryButton.setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ(ShowControlModel(buttonRow).getIntField("Momentary"), 1);
    EXPECT_EQ(ShowControlModel(faderRow).getIntField("Momentary"), 0);
    EXPECT_EQ(button(0).momentary, 1); // the cell was bound again with the new setting

    // In edit mode triggers pass on and clicks select instead of playing.
    auto key = TalvoEventKbd({65, 0, 0}, true);
    EXPECT_TRUE(panel().getButtons().handleEvent(&key));
    EXPECT_TRUE(panel().getFaders().handleEvent(&key));
    panel().deselectEverything();
    EXPECT_TRUE(prefs.selectedButtons.empty());
    EXPECT_FALSE(button(0).selected);
}

TEST_F(ShowControlShowTest, ANameTypedForAFaderStaysWithItWhenTheNextIsClicked)
{
    const int firstRow = cell(0, lookOf(1, 100), -1, false);
    const int secondRow = cell(1, lookOf(2, 100), -1, false);
    open();
    auto& prefs = panel().getPrefs();
    panel().setEditMode(true);
    click(fader(0));
    ASSERT_TRUE(prefs.nameEditor.isEnabled());
    prefs.nameEditor.selectAll();
    prefs.nameEditor.insertTextAtCaret("Front wash");

    click(fader(1)); // the editor may keep the focus: the selection moves first
    EXPECT_EQ(prefs.nameEditor.getText(), "Look");
    prefs.textEditorFocusLost(prefs.nameEditor);
    prefs.textEditorReturnKeyPressed(prefs.nameEditor);
    EXPECT_EQ(ShowControlModel(firstRow).getStringField("Name"), "Front wash");
    EXPECT_TRUE(ShowControlModel(secondRow).getStringField("Name").isEmpty());

    // Typed and confirmed on the second fader: only its own row changes.
    prefs.nameEditor.selectAll();
    prefs.nameEditor.insertTextAtCaret("Back light");
    prefs.textEditorReturnKeyPressed(prefs.nameEditor);
    EXPECT_EQ(ShowControlModel(secondRow).getStringField("Name"), "Back light");
    EXPECT_EQ(ShowControlModel(firstRow).getStringField("Name"), "Front wash");
}

// The program's sink has its MIDI output before the cells are bound: the echoes every
// bound cell sends as the window opens reach it (a fader at 0 echoes its controller
// with 0, a dark button its note with velocity 0).
TEST_F(ShowControlShowTest, TheEchoesSentAsTheWindowOpensReachTheMidiOutput)
{
    struct Recorder : ProgramFeedbackSink::MidiOut
    {
        void sendMessageNow(const juce::MidiMessage& m) override
        {
            juce::String bytes;
            for (int i = 0; i < m.getRawDataSize(); ++i)
                bytes << (i > 0 ? " " : "") << (int)m.getRawData()[i];
            sent.add(bytes);
        }
        juce::StringArray sent;
    } recorder;
    ShowControlModel(cell(0, lookOf(1, 200), -1, false)).addTrigger(2, "176:7:0");
    ShowControlModel(cell(0, lookOf(2, 100), -1)).addTrigger(2, "145:60:100");
    window = new ShowControlWindow(&stage, nullptr, &recorder);
    EXPECT_TRUE(recorder.sent.contains("176 7 0")) << recorder.sent.joinIntoString(", ");
    EXPECT_TRUE(recorder.sent.contains("145 60 0")) << recorder.sent.joinIntoString(", ");
    delete window;
    window = nullptr;
    OscSend::deleteInstance();
}
