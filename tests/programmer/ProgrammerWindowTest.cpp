#include "programmer/ProgrammerWindow.h"
#include "database/TalvoDatabase.h"
#include "programmer/FxComboBox.h"
#include "programmer/FxRadioBox.h"
#include "programmer/FxRgb.h"
#include "programmer/FxSlider.h"
#include "programmer/FxStrip.h"
#include "programmer/FxTitle.h"
#include "programmer/LeftTabbedArea.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/RecorderComponent.h"
#include "programmer/SavedLookListener.h"
#include "rendering/RenderTestSupport.h"
#include "support/LockingProcess.h"
#include "support/RequiredTool.h"
#include "support/ShellTestSupport.h"
#include "ui/OmbraColourSelector.h"
#include "windows/DevicesWindow.h"
#include "windows/LibraryKinds.h"

namespace
{
using Numbers = std::vector<unsigned>;
using Pairs = std::vector<std::pair<int, int>>;

const char* const fxScript = R"PY(
import _DmxApi as d
if d.QueryParams():
    d.AddTitle("Look")
    d.AddParam("Level", "", 0.0, 1.0, 1.0, False)
    d.AddSwitch4("Mode", "a", "b", "c", "d", 1)
    d.AddSwitch2("Way", "up", "down", 0)
    d.AddColourParam("Tint", 255, 255, 255)
    d.QueryParamsComplete()
else:
    for i in range(d.GetNumSelDevices()):
        d.SetDimmer(i, d.GetParamVal("Level"))
)PY";

struct SavedLooks : SavedLookListener
{
    void lookSaved(int lookId, bool isPalette) override { saved.emplace_back(lookId, isPalette); }
    std::vector<std::pair<int, bool>> saved;
};

// A show on the starter library: dimmers on channels 1 to 4 as devices 1 to 4, a
// seven-channel RGB par (dimmer, red, green, blue, ...) on channels 21 to 27 as
// device 5. The devices window is open; the programmer is opened by each test.
class ProgrammerWindowTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        for (int d = 1; d <= 4; ++d)
            patch(dimmer8, 0, d - 1, d);
        patch(rgb7, 0, 20, 5);
        patched();
        startScripts();
        scripts.write("/Fx/Level.py", fxScript);
        devices = new DevicesWindow();
        devices->setSize(800, 600);
        ProgrammerPanel::setSavedLookListener(&savedLooks);
    }
    void TearDown() override
    {
        // Should the window still ask: "Discard" new contents, "No" for a stored look.
        if (auto* window = ProgrammerWindow::current())
        {
            prompts.queueAnswer(window->getPanel().getLookId() == -1 ? 2 : 1);
            delete window;
        }
        ProgrammerPanel::setSavedLookListener(nullptr);
        delete DevicesWindow::current();
        DevicesWindow::deleteHighlightLayer();
        RenderTest::TearDown();
    }

    ProgrammerPanel& open(int lookId = -1)
    {
        auto* window = new ProgrammerWindow(lookId);
        window->setSize(900, 500);
        return window->getPanel();
    }
    ProgrammerPanel& panel() { return ProgrammerWindow::current()->getPanel(); }
    RecorderComponent& recorder() { return panel().getRecorder(); }

    FixtureProxy& fixture(int device)
    {
        const int id = count("SELECT PatchedFixtureID FROM PatchedFixtures WHERE DeviceNumber=?", {device});
        return *FixtureProxyFactory::getInstance()->getProxyRef(id);
    }
    RgbProxy& colourOf(int device)
    {
        for (auto& a : fixture(device).attributes)
            if (auto* rgb = dynamic_cast<RgbProxy*>(a.get()))
                return *rgb;
        throw std::runtime_error("no colour");
    }
    // What an editor does while its control moves: the layer only.
    void setDimmers(const Numbers& numbers, int value)
    {
        for (unsigned n : numbers)
        {
            auto& f = fixture((int)n);
            panel().getLayer()->setChannelVal((unsigned)f.universe,
                                              (unsigned)(f.startChannel + f.dimmer->channelOffset),
                                              (unsigned char)value);
        }
    }
    // ... and when it is released: one transaction, then the recorder and a render.
    void release(const std::vector<AttributeProxy*>& attributes)
    {
        db->startTransaction();
        for (auto* a : attributes)
            panel().attributeChanged(a);
        db->endTransaction();
        panel().refreshRecorder();
        panel().renderLook();
    }
    void releaseDimmers(const Numbers& numbers)
    {
        std::vector<AttributeProxy*> attributes;
        for (unsigned n : numbers)
            attributes.push_back(fixture((int)n).dimmer);
        release(attributes);
    }

    int output(int channel)
    {
        engine->calculateFrame();
        return engine->getOutFrame()[(size_t)channel];
    }
    // The look's stored values, tweak by tweak in drawing order.
    std::vector<Pairs> stored(int lookId)
    {
        std::vector<Pairs> tweaks;
        for (const auto& t : LookModel(lookId).getTweaks())
        {
            Pairs values;
            for (const auto& v : t.getAttributeValues())
                values.emplace_back(v.getChannel(), v.getValue());
            tweaks.push_back(values);
        }
        return tweaks;
    }
    int temporaryLooks() { return count("SELECT count(*) FROM Looks WHERE IsTemp=1"); }
    void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(150); }
    void click(juce::Button* button) { recorder().buttonClicked(button); }

    TempShellHome home;
    DevicesWindow* devices = nullptr;
    SavedLooks savedLooks;
};
} // namespace

TEST_F(ProgrammerWindowTest, RecordsTheSelectionLiveAndSavesItAsANewCue)
{
    auto& programmer = open();
    EXPECT_EQ(ProgrammerWindow::current()->getName(), "[Programmer] Cue ''");
    EXPECT_FALSE(recorder().saveBtn->isEnabled());
    EXPECT_EQ(devices->getCurrentProgrammer(), &programmer);
    EXPECT_EQ(temporaryLooks(), 1);

    devices->selectDevicesByNumber({1, 2}, false);
    setDimmers({1, 2}, 200);
    // On stage before anything is recorded.
    EXPECT_EQ(output(0), 200);
    EXPECT_EQ(output(1), 200);
    EXPECT_TRUE(stored(programmer.getTempLookId()).empty());

    releaseDimmers({1, 2});
    // A dimmer with one dimmer channel is stored under -1.
    EXPECT_EQ(stored(programmer.getTempLookId()), (std::vector<Pairs>{{{-1, 200}}}));
    // Changing it again replaces the value in the same tweak.
    setDimmers({1, 2}, 51);
    releaseDimmers({1, 2});
    EXPECT_EQ(stored(programmer.getTempLookId()), (std::vector<Pairs>{{{-1, 51}}}));
    EXPECT_EQ(output(1), 51);
    ASSERT_EQ(recorder().getRows().size(), 1u);
    EXPECT_EQ(recorder().getRows()[0].selection, "1/2");
    EXPECT_EQ(recorder().getRows()[0].action, "Dimmer=20% ");
    EXPECT_TRUE(programmer.isModified());
    EXPECT_FALSE(recorder().saveBtn->isEnabled()); // new contents have no look to save into

    devices->selectDevicesByNumber({5}, false);
    colourOf(5).setColour(programmer.getLayer(), 255, 128, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(output(21), 255);
    EXPECT_EQ(output(22), 128);
    release({&colourOf(5)});
    EXPECT_EQ(stored(programmer.getTempLookId()),
              (std::vector<Pairs>{{{-1, 51}}, {{1, 255}, {2, 128}, {3, 0}}}));
    EXPECT_EQ(recorder().selectedRow, 1);

    prompts.queueTexts({"Opening", "12", ""});
    prompts.queueAnswer(0);
    click(recorder().newCueBtn);
    const auto form = prompts.requests().back();
    EXPECT_EQ(form.title, "Save programmer as a new cue...");
    EXPECT_EQ(form.fields[1].name, "Cue number");
    LookModel cue;
    ASSERT_TRUE(cue.findLookByNumber(12, false));
    EXPECT_EQ(cue.getStringField("Name"), "Opening");
    EXPECT_EQ(stored(cue.id), (std::vector<Pairs>{{{-1, 51}}, {{1, 255}, {2, 128}, {3, 0}}}));
    EXPECT_EQ(programmer.getLookId(), cue.id);
    EXPECT_EQ(ProgrammerWindow::current()->getName(), "[Programmer] Cue 'Opening'");
    EXPECT_FALSE(programmer.isModified());
    EXPECT_EQ(temporaryLooks(), 1);
    // The reloaded cue is on stage as stored.
    EXPECT_EQ(output(0), 51);
    EXPECT_EQ(output(21), 255);
}

// Edits merge into what the loaded cue holds; saving replaces the stored cue by
// the edited copy.
TEST_F(ProgrammerWindowTest, SavingAnEditedCueAsksFirstAndCancelKeepsTheEdits)
{
    LookModel cue = look();
    values(cue, group({1}, false), {{-1, 100}});
    const auto before = stored(cue.id);

    auto& programmer = open(cue.id);
    pump();
    // Loading shows the cue and stores nothing.
    EXPECT_FALSE(programmer.isModified());
    EXPECT_FALSE(recorder().saveBtn->isEnabled());
    EXPECT_EQ(stored(cue.id), before);
    EXPECT_EQ(stored(programmer.getTempLookId()), before);
    EXPECT_EQ(output(0), 100);
    EXPECT_EQ(devices->getSelectedDeviceNumbers(), (Numbers{1})); // its last tweak is current
    // Viewing a row stores nothing either.
    recorder().onCellClicked(0);
    pump();
    EXPECT_FALSE(programmer.isModified());

    devices->selectDevicesByNumber({2}, false);
    setDimmers({2}, 255);
    releaseDimmers({2});
    EXPECT_TRUE(programmer.isModified());
    EXPECT_TRUE(recorder().saveBtn->isEnabled());

    prompts.queueAnswer(2); // Cancel
    EXPECT_FALSE(programmer.saveChanges(false));
    EXPECT_TRUE(programmer.isModified());
    EXPECT_EQ(prompts.requests().back().title, "Save cue");
    EXPECT_EQ(prompts.requests().back().text, "Do you want to save changes made to this cue?");
    EXPECT_EQ(stored(cue.id), before);

    prompts.queueAnswer(1); // No
    EXPECT_TRUE(programmer.saveChanges(false));
    EXPECT_FALSE(programmer.isModified());
    EXPECT_FALSE(recorder().saveBtn->isEnabled());
    EXPECT_EQ(stored(cue.id), before);
    EXPECT_TRUE(savedLooks.saved.empty());

    setDimmers({2}, 128);
    releaseDimmers({2});
    prompts.queueAnswer(0); // Yes
    EXPECT_TRUE(programmer.saveChanges(false));
    EXPECT_EQ(stored(cue.id), (std::vector<Pairs>{{{-1, 100}}, {{-1, 128}}}));
    EXPECT_EQ(savedLooks.saved, (std::vector<std::pair<int, bool>>{{cue.id, false}}));
    EXPECT_FALSE(programmer.isModified());

    // The "save" button saves without asking.
    setDimmers({2}, 7);
    releaseDimmers({2});
    const size_t asked = prompts.count();
    click(recorder().saveBtn);
    EXPECT_EQ(prompts.count(), asked);
    EXPECT_EQ(stored(cue.id), (std::vector<Pairs>{{{-1, 100}}, {{-1, 7}}}));
}

TEST_F(ProgrammerWindowTest, NewContentsCancelledInTheNameDialogStayOpenAndModified)
{
    auto& programmer = open();
    devices->selectDevicesByNumber({3}, false);
    setDimmers({3}, 90);
    releaseDimmers({3});

    prompts.queueAnswer(0); // "Save as cue"
    prompts.queueAnswer(1); // then Cancel in the dialog
    EXPECT_FALSE(programmer.saveChanges(false));
    EXPECT_EQ(prompts.requests()[0].title, "Programmer contents not yet saved");
    EXPECT_EQ(prompts.requests()[0].buttons,
              (juce::StringArray{"Save as cue", "Save as palette", "Discard"}));
    EXPECT_TRUE(programmer.isModified());
    EXPECT_EQ(count("SELECT count(*) FROM Looks WHERE IsTemp=0"), 0);
    EXPECT_EQ(stored(programmer.getTempLookId()), (std::vector<Pairs>{{{-1, 90}}}));

    // The close button asks the same way and keeps the window on Cancel.
    prompts.queueAnswer(1); // "Save as palette"
    prompts.queueAnswer(1); // Cancel
    ProgrammerWindow::current()->closeButtonPressed();
    ASSERT_NE(ProgrammerWindow::current(), nullptr);

    prompts.queueAnswer(2); // "Discard"
    EXPECT_TRUE(programmer.saveChanges(false));
    EXPECT_FALSE(programmer.isModified());
}

// Save as cue or palette: a number that is no whole number saves nothing and says so;
// the contents stay in the programmer.
TEST_F(ProgrammerWindowTest, SaveAsRefusesANumberThatIsNoWholeNumber)
{
    open();
    devices->selectDevicesByNumber({3}, false);
    setDimmers({3}, 90);
    releaseDimmers({3});
    struct Case
    {
        const char* text;
        bool saved;
        int number; // 0: none given
    };
    const Case cases[] = {
        {"abc", false, 0}, {"1abc", false, 0}, {"1,5", false, 0}, {"", true, 0}, {"7", true, 7}};
    for (const bool palette : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(juce::String(palette ? "palette '" : "cue '") + c.text + "'");
            const auto isPalette = juce::String(palette ? "1" : "0");
            const auto saved = "SELECT count(*) FROM Looks WHERE IsTemp=0 AND IsPalette=" + isPalette;
            const int before = count(saved);
            takePendingConsoleText();
            prompts.queueTexts({"Typed", c.text, ""});
            prompts.queueAnswer(0);
            EXPECT_EQ(palette ? recorder().saveAsPalette() : recorder().saveAsCue(), c.saved);
            const auto line = takePendingConsoleText();
            if (!c.saved)
            {
                EXPECT_EQ(count(saved), before);
                EXPECT_TRUE(line.contains(juce::String(palette ? "Palette" : "Cue") + " number: \"" + c.text +
                                          "\" is not a value"))
                    << line;
                continue;
            }
            EXPECT_TRUE(line.isEmpty()) << line;
            EXPECT_EQ(count(saved), before + 1);
            LookModel look;
            if (c.number != 0)
                EXPECT_TRUE(look.findLookByNumber(c.number, palette));
        }
}

TEST_F(ProgrammerWindowTest, BlindKeepsRecordingOffStageAndSurvivesAReset)
{
    auto& programmer = open();
    devices->selectDevicesByNumber({1}, false);
    setDimmers({1}, 200);
    releaseDimmers({1});
    EXPECT_EQ(output(0), 200);

    recorder().blindBtn->setToggleState(true, juce::dontSendNotification);
    click(recorder().blindBtn);
    EXPECT_EQ(output(0), 0);
    setDimmers({1}, 150);
    releaseDimmers({1});
    EXPECT_EQ(stored(programmer.getTempLookId()), (std::vector<Pairs>{{{-1, 150}}}));
    EXPECT_EQ(output(0), 0);

    prompts.queueAnswer(0); // "Reset"
    const auto layers = engine->getLayers().size();
    click(recorder().clearBtn);
    EXPECT_EQ(prompts.requests().back().title, "Reset the programmer window?");
    // The old layer has gone from the engine, the new one is in.
    EXPECT_EQ(engine->getLayers().size(), layers);
    EXPECT_EQ(engine->getLayers().back(), programmer.getLayer());
    EXPECT_EQ(devices->getCurrentProgrammer(), &programmer);
    EXPECT_TRUE(recorder().getRows().empty());
    EXPECT_TRUE(stored(programmer.getTempLookId()).empty());
    EXPECT_FALSE(programmer.isModified());
    EXPECT_EQ(temporaryLooks(), 1);

    // The button still shows blind, and the new layer is blind too.
    EXPECT_TRUE(recorder().blindBtn->getToggleState());
    setDimmers({1}, 99);
    EXPECT_EQ(output(0), 0);
    recorder().blindBtn->setToggleState(false, juce::dontSendNotification);
    click(recorder().blindBtn);
    EXPECT_EQ(output(0), 99);
}

TEST_F(ProgrammerWindowTest, AnEffectGetsOneControlPerParameterAndStoresThemAtTheEndOfAGesture)
{
    auto& programmer = open();
    devices->selectDevicesByNumber({1, 2}, false);
    recorder().addEffect("/Fx/Level.py");
    ASSERT_EQ(recorder().getRows().size(), 1u);
    EXPECT_EQ(recorder().getRows()[0].action, "Effect=Level");
    EXPECT_EQ(recorder().selectedRow, 0);
    EXPECT_EQ(programmer.getTabs().getCurrentTabIndex(), 1);
    EXPECT_EQ(output(0), 255); // run once with the declared level 1

    auto& strip = programmer.getFxStrip();
    const auto& widgets = strip.getParameters();
    ASSERT_EQ(widgets.size(), 5u);
    EXPECT_NE(dynamic_cast<FxTitle*>(widgets[0].get()), nullptr);
    auto* level = dynamic_cast<FxSlider*>(widgets[1].get());
    auto* mode = dynamic_cast<FxComboBox*>(widgets[2].get());
    auto* way = dynamic_cast<FxRadioBox*>(widgets[3].get());
    auto* tint = dynamic_cast<FxRgb*>(widgets[4].get());
    ASSERT_TRUE(level && mode && way && tint);
    EXPECT_EQ(mode->box->getNumItems(), 4);
    EXPECT_EQ(mode->getValue(), "1");
    ASSERT_EQ(way->buttons.size(), 2u);
    EXPECT_EQ(way->getValue(), "0");
    EXPECT_EQ(level->getValue(), "1.000000");
    // A new effect's colour starts blue, whatever the script declared.
    EXPECT_EQ(tint->getValue(), "0:0:255");
    pump(); // the picker's change message runs the script: nothing is stored
    EXPECT_EQ(count("SELECT count(*) FROM EffectParameters"), 0);
    EXPECT_TRUE(programmer.isModified()); // the new effect itself is an edit
    // Coming to the front keeps the controls.
    ProgrammerWindow::current()->broughtToFront();
    EXPECT_EQ(strip.getParameters().size(), 5u);

    // Dragging runs the script at each step and stores once at the end.
    level->slider->setValue(0.2, juce::sendNotificationSync);
    EXPECT_EQ(output(0), 51);
    const int tweak = strip.getEffectTweakId();
    EXPECT_EQ(count("SELECT count(*) FROM EffectParameters"), 0);
    strip.sliderDragEnded(level->slider);
    EXPECT_TRUE(programmer.isModified());
    const auto params = db->readRows<juce::String>(
        "SELECT ParamValue FROM EffectParameters WHERE EffectID=(SELECT EffectID FROM Effects WHERE "
        "TweakID=?) ORDER BY ParamOrder",
        {tweak}, [](const CppSQLite3Query& q) { return q.getTextField(0); });
    EXPECT_EQ(params, (std::vector<juce::String>{"", "0.2", "1", "0", "0:0:255"}));

    // A choice runs, stores and renders at once.
    way->buttons[1]->setToggleState(true, juce::dontSendNotification);
    strip.buttonClicked(way->buttons[1]);
    EXPECT_EQ(count("SELECT count(*) FROM EffectParameters WHERE ParamValue='1' AND ParamOrder=3"), 1);

    // Saved and loaded back, the controls show the stored values, and loading
    // stores nothing.
    prompts.queueTexts({"Fx cue", "", ""});
    prompts.queueAnswer(0);
    ASSERT_TRUE(recorder().saveAsCue());
    pump();
    EXPECT_FALSE(programmer.isModified());
    const auto& reloaded = programmer.getFxStrip().getParameters();
    ASSERT_EQ(reloaded.size(), 5u);
    EXPECT_EQ(reloaded[1]->getValue(), "0.200000");
    EXPECT_EQ(reloaded[3]->getValue(), "1");
    EXPECT_EQ(output(0), 51);
}

// Opening a look renders its effects against a scratch layer that is gone once the
// render returns. No later step may send a script there: after every render, an
// edit's included, the script engine names no layer or the programmer's own.
TEST_F(ProgrammerWindowTest, RendersLeaveTheScriptEngineNoLayerThatIsGone)
{
    // Writes in both phases, so a declaration run on a stale layer would write into it.
    scripts.write("/Fx/Always.py", "import _DmxApi as d\n"
                                   "if d.QueryParams():\n"
                                   "    d.AddParam('Level', '', 0.0, 1.0, 1.0, False)\n"
                                   "    d.QueryParamsComplete()\n"
                                   "for i in range(d.GetNumSelDevices()):\n"
                                   "    d.SetDimmer(i, d.GetParamVal('Level'))\n");
    LookModel stored = look();
    effect(stored, group({3}), "/Fx/Always.py", {"0.5"});
    auto& programmer = open(stored.id);
    const auto engineLayerIsLive = [&]
    {
        auto* target = pythonEngine->getTargetLayer();
        return target == nullptr || target == programmer.getLayer();
    };
    EXPECT_EQ(output(2), 127);
    EXPECT_TRUE(engineLayerIsLive());

    // An edit released: the attribute editors' path renders the copy again.
    devices->selectDevicesByNumber({1}, false);
    setDimmers({1}, 200);
    releaseDimmers({1});
    EXPECT_TRUE(engineLayerIsLive());
    EXPECT_EQ(output(0), 200);
    EXPECT_EQ(output(2), 127);

    // Showing the effect runs its declaration on the programmer's layer, after whatever
    // was queued before it.
    const auto& rows = recorder().getRows();
    const auto effectRow = std::find_if(rows.begin(), rows.end(),
                                        [](const auto& row) { return row.action.startsWith("Effect="); });
    ASSERT_NE(effectRow, rows.end());
    recorder().selectTweak(effectRow->id);
    EXPECT_EQ(pythonEngine->getTargetLayer(), programmer.getLayer());
    EXPECT_EQ(programmer.getFxStrip().getParameters().size(), 1u);
    EXPECT_EQ(output(0), 200);
}

TEST_F(ProgrammerWindowTest, OnlyPalettesCanBeDroppedAndNotIntoAPalette)
{
    LookModel red = look(true);
    red.setStringField("Name", "Red");
    LookModel cue = look();
    const int libraryGroup = group({3, 4});

    auto& programmer = open();
    devices->selectDevicesByNumber({1, 2}, false);
    recorder().dropPalettes({{libPalette, red.id}, {libCue, cue.id}, {libGroup, libraryGroup}});
    const auto links = LookModel(programmer.getTempLookId()).getPalettes();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].getIntField("PaletteLookID"), red.id);
    // The selection, with no group current, becomes the palette's filter.
    ASSERT_EQ(recorder().getNumPaletteRows(), 1);
    EXPECT_EQ(recorder().getRows()[0].action, "Only apply to devices '1/2'");
    EXPECT_TRUE(programmer.isModified());

    // A cue dragged alone adds nothing.
    recorder().dropPalettes({{libCue, red.id}});
    EXPECT_EQ(LookModel(programmer.getTempLookId()).getPalettes().size(), 1u);

    // A palette takes no palettes.
    programmer.loadLook(red.id);
    EXPECT_EQ(ProgrammerWindow::current()->getName(), "[Programmer] Palette 'Red'");
    recorder().dropPalettes({{libPalette, red.id}});
    EXPECT_EQ(prompts.requests().back().text, "You cannot add palettes to a palette!");
    EXPECT_TRUE(LookModel(programmer.getTempLookId()).getPalettes().empty());
}

TEST_F(ProgrammerWindowTest, RowsAreReorderedByDraggingAndDeleted)
{
    LookModel red = look(true);
    LookModel blue = look(true);
    LookModel cue = look();
    cue.addPaletteToLook(red.id, 0, -1);
    cue.addPaletteToLook(blue.id, 0, -1);
    values(cue, group({1}, false), {{-1, 10}});
    values(cue, group({2}, false), {{-1, 20}});
    values(cue, group({3}, false), {{-1, 30}});
    auto& programmer = open(cue.id);
    auto tweakOrder = [&]
    {
        std::vector<int> levels;
        for (const auto& t : stored(programmer.getTempLookId()))
            levels.push_back(t[0].second);
        return levels;
    };
    ASSERT_EQ(recorder().getRows().size(), 5u);

    // The last tweak dragged above the palettes becomes the first tweak.
    recorder().dropRow(4, 0);
    EXPECT_EQ(tweakOrder(), (std::vector<int>{30, 10, 20}));
    EXPECT_EQ(recorder().selectedRow, 2);
    // The first tweak dragged below the last row goes last.
    recorder().dropRow(2, 5);
    EXPECT_EQ(tweakOrder(), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(recorder().selectedRow, 4);
    // The second palette dragged to the top.
    recorder().dropRow(1, 0);
    const auto palettes = LookModel(programmer.getTempLookId()).getPalettes();
    ASSERT_EQ(palettes.size(), 2u);
    EXPECT_EQ(palettes[0].getIntField("PaletteLookID"), blue.id);
    EXPECT_TRUE(programmer.isModified());

    // Deleting the current row takes its tweak and its devices' values off stage.
    recorder().onCellClicked(4);
    EXPECT_EQ(output(2), 30);
    recorder().deleteSelectedRow();
    EXPECT_EQ(tweakOrder(), (std::vector<int>{10, 20}));
    EXPECT_EQ(output(2), 0);
    EXPECT_EQ(output(1), 20);

    prompts.clear();
    recorder().deleteAllRows();
    EXPECT_TRUE(recorder().getRows().empty());
    EXPECT_TRUE(LookModel(programmer.getTempLookId()).getPalettes().empty());
    EXPECT_EQ(output(1), 0);
    EXPECT_EQ(stored(cue.id).size(), 3u); // the stored cue keeps its rows until saved

    recorder().deleteSelectedRow();
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].text, "Select a row first");
}

// A save that rolls back (here a trigger refusing the stored look's rows) stores
// nothing and says so: "save" keeps the edits marked, "save as" keeps editing the
// copy that holds them and leaves no empty look behind.
TEST_F(ProgrammerWindowTest, AFailedSaveKeepsTheEditsAndSaysSo)
{
    LookModel cue = look();
    values(cue, group({1}, false), {{-1, 100}});
    const auto before = stored(cue.id);
    auto& programmer = open(cue.id);
    pump();
    const int copy = programmer.getTempLookId();
    devices->selectDevicesByNumber({2}, false);
    setDimmers({2}, 128);
    releaseDimmers({2});
    const auto edited = stored(copy);
    ASSERT_EQ(edited, (std::vector<Pairs>{{{-1, 100}}, {{-1, 128}}}));

    ASSERT_TRUE(db->execDML("CREATE TRIGGER full BEFORE INSERT ON Tweaks WHEN NEW.LookID <> " +
                            juce::String(copy) + " BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    prompts.clear();
    click(recorder().saveBtn);
    EXPECT_EQ(stored(cue.id), before);
    EXPECT_TRUE(programmer.isModified());
    EXPECT_TRUE(recorder().saveBtn->isEnabled());
    EXPECT_TRUE(savedLooks.saved.empty());
    ASSERT_FALSE(prompts.requests().empty());
    EXPECT_EQ(prompts.requests().back().text,
              "The cue could not be saved.\nThe changes are still in the programmer.");

    prompts.clear();
    EXPECT_FALSE(recorder().saveAsNewLook("Copy", "", false, 30));
    EXPECT_EQ(programmer.getLookId(), cue.id);
    EXPECT_EQ(programmer.getTempLookId(), copy);
    EXPECT_EQ(stored(copy), edited);
    EXPECT_TRUE(programmer.isModified());
    EXPECT_EQ(count("SELECT count(*) FROM Looks WHERE Name='Copy'"), 0);
    ASSERT_FALSE(prompts.requests().empty());
    EXPECT_EQ(prompts.requests().back().text,
              "The cue could not be saved.\nThe changes are still in the programmer.");

    // Once the show takes rows again, both save.
    ASSERT_TRUE(db->execDML("DROP TRIGGER full"));
    EXPECT_TRUE(programmer.saveChanges(true));
    EXPECT_EQ(stored(cue.id), edited);
    EXPECT_FALSE(programmer.isModified());
    EXPECT_TRUE(recorder().saveAsNewLook("Copy", "", false, 30));
    LookModel saved;
    ASSERT_TRUE(saved.findLookByNumber(30, false));
    EXPECT_EQ(stored(saved.id), edited);
    EXPECT_EQ(programmer.getLookId(), saved.id);
}

// A save while another program holds the show: one box says so, naming it; that the
// cue was not saved, and that the edits are still in the programmer, goes to the
// console, not into a second box of the same action.
TEST_F(ProgrammerWindowTest, ASaveUnderAnotherProgramsLockShowsOneBox)
{
    OMBRA_REQUIRE_TOOL(juce::File("/usr/bin/sqlite3").existsAsFile(), "the sqlite3 program is not installed");
    LookModel cue = look();
    values(cue, group({1}, false), {{-1, 100}});
    auto& programmer = open(cue.id);
    pump();
    devices->selectDevicesByNumber({2}, false);
    setDimmers({2}, 128);
    releaseDimmers({2});
    for (const auto kind : {LockingProcess::Kind::reader, LockingProcess::Kind::exclusive})
    {
        SCOPED_TRACE((int)kind);
        juce::Thread::sleep(BusyBudget::quietMs + 100); // a new action
        LockingProcess other(db->db.file(), kind);
        ASSERT_TRUE(other.locked);
        prompts.clear();
        takePendingConsoleText();
        click(recorder().saveBtn);
        EXPECT_TRUE(programmer.isModified());
        ASSERT_EQ(prompts.count(), 1u);
        EXPECT_EQ(prompts.requests()[0].title, "Show in use");
        EXPECT_TRUE(takePendingConsoleText().contains(
            "Error: The cue could not be saved. The changes are still in the programmer."));
    }
}

// The copy of a stored cue fails part-way (the database says why): the programmer
// holds new contents, so nothing it holds can be saved over the cue.
TEST_F(ProgrammerWindowTest, AFailedCopyOnOpeningLeavesNothingToSaveOverTheCue)
{
    LookModel cue = look();
    values(cue, group({2}, false), {{-1, 255}});
    values(cue, group({5}, false), {{0, 230}});
    const auto before = stored(cue.id);
    ASSERT_TRUE(db->execDML(
        "CREATE TRIGGER full BEFORE INSERT ON AttributeValues WHEN NEW.Value = 230 BEGIN SELECT RAISE(ABORT, "
        "'disk full'); END"));
    prompts.clear();
    auto& programmer = open(cue.id);
    pump();
    ASSERT_TRUE(db->execDML("DROP TRIGGER full"));
    ASSERT_FALSE(prompts.requests().empty());
    EXPECT_TRUE(prompts.requests().front().text.contains("disk full"));
    EXPECT_EQ(programmer.getLookId(), -1);
    EXPECT_EQ(ProgrammerWindow::current()->getName(), "[Programmer] Cue ''");
    EXPECT_TRUE(stored(programmer.getTempLookId()).empty());
    EXPECT_EQ(temporaryLooks(), 1);
    EXPECT_FALSE(programmer.isModified());

    // An edit is one of new contents: "save" stays off, and the cue is as it was.
    devices->selectDevicesByNumber({2}, false);
    setDimmers({2}, 128);
    releaseDimmers({2});
    EXPECT_TRUE(programmer.isModified());
    EXPECT_FALSE(recorder().saveBtn->isEnabled());
    EXPECT_EQ(stored(cue.id), before);
}
