#include "programmer/AttributePanel.h"
#include "TestProgrammer.h"
#include "database/PatchedFixtureModel.h"
#include "fixtures/FixtureLibraryTestSupport.h"
#include "fixtures/FixtureProxyFactory.h"
#include "programmer/ColourEditor.h"
#include "programmer/EnumEditor.h"
#include "programmer/PanTiltEditor.h"
#include "programmer/SimpleEditor.h"
#include "support/MouseEvents.h"
#include "support/ShellTestSupport.h"
#include "windows/DevicesWindow.h"
#include "windows/PatchEdits.h"

namespace
{
using Numbers = std::vector<unsigned>;
using Pairs = std::vector<std::pair<int, int>>;

// A show on the starter library: a dimmer on channel 1 (device 1), RGB pars on
// channels 11-13 and 14-16 (devices 2, 3), moving heads with 16-bit pan and tilt on
// channels 21-35 and 41-55 (devices 4, 5), an RGBW par without dimmer on 71-74
// (device 6), a moving head with 8-bit pan and tilt on 101-112 (device 7). The devices window is open; the
// panel sits in a shown window.
class AttributePanelTest : public StarterLibraryTest
{
protected:
    void SetUp() override
    {
        StarterLibraryTest::SetUp();
        patch(dimmer8, 0, 1);
        patch(rgb3, 10, 2);
        patch(rgb3, 13, 3);
        patch(spot16, 20, 4);
        patch(spot16, 40, 5);
        patch(rgbw4, 70, 6);
        patch(spot8, 100, 7);
        FixtureProxyFactory::getInstance()->initialiseFactory();
        engine = DmxEngine::instance();
        devices = new DevicesWindow();
        programmer = std::make_unique<TestProgrammer>(engine);
        panel = std::make_unique<AttributePanel>(*programmer);
        panel->setSize(320, 700);
        host.setSize(320, 700);
        host.addAndMakeVisible(*panel);
    }
    void TearDown() override
    {
        panel.reset();
        programmer.reset();
        delete DevicesWindow::current();
        DevicesWindow::deleteHighlightLayer();
        FixtureProxyFactory::deleteInstance();
        DmxEngine::deleteInstance();
        StarterLibraryTest::TearDown();
    }
    void patch(int mode, int channel, int device)
    {
        PatchedFixtureModel p;
        p.createPatchedFixture(mode, 0, channel, device, "Device " + juce::String(device));
    }
    // Selects the devices in the devices window and builds the editors for them.
    void select(const Numbers& numbers, int group = -1)
    {
        if (numbers.empty())
            devices->clearSelectedDevices(true);
        else
            devices->selectDevicesByNumber(numbers, true);
        devices->currentGroup = group;
        std::vector<unsigned> ids;
        for (int id : devices->getSelectedDeviceIDs())
            ids.push_back((unsigned)id);
        panel->initialise(ids);
    }
    template <typename Editor> Editor& editor(int index)
    {
        auto* e = dynamic_cast<Editor*>(panel->getEditor(index));
        if (e == nullptr)
            throw std::runtime_error("editor " + std::to_string(index) + " is not of the expected kind");
        return *e;
    }
    int layerValue(int channel)
    {
        const juce::ScopedLock lock(engineCritSect);
        return programmer->layer->getChannelVal((unsigned)channel);
    }
    int output(int channel)
    {
        engine->calculateFrame();
        return engine->getOutFrame()[(size_t)channel];
    }
    // The temporary look's stored values as (channel, value), in channel order.
    Pairs stored()
    {
        Pairs values;
        auto q = db->execQuery("SELECT Channel, Value FROM AttributeValues JOIN Tweaks USING(TweakID) "
                               "WHERE LookID=? ORDER BY Channel",
                               {programmer->tempLookId});
        for (; !q.eof(); q.nextRow())
            values.emplace_back(q.getIntField(0), q.getIntField(1));
        return values;
    }
    int tweakCount() { return count("SELECT count(*) FROM Tweaks WHERE LookID=?", {programmer->tempLookId}); }
    void clickRelease(AttributeEditor& e)
    {
        e.getReleaseButton().triggerClick();
        pumpMessages(50);
    }

    TempShellHome home;
    DmxEngine* engine = nullptr;
    DevicesWindow* devices = nullptr;
    std::unique_ptr<TestProgrammer> programmer;
    std::unique_ptr<AttributePanel> panel;
    juce::Component host;
};

const juce::StringArray spotAttributes{"Dimmer",      "Position",     "Pan/Tilt speed", "Shutter",
                                       "Dimmer fine", "Colour wheel", "Gobo wheel",     "Gobo rotation",
                                       "Prism",       "Focus",        "Zoom",           "Control"};
} // namespace

TEST_F(AttributePanelTest, BuildsOneEditorPerAttributeSharedByDevicesOfOneMode)
{
    select({4, 5});
    ASSERT_EQ(panel->getNumEditors(), spotAttributes.size());
    EXPECT_EQ(panel->getFixtureProxies().size(), 2u);
    for (int i = 0; i < panel->getNumEditors(); ++i)
    {
        EXPECT_EQ(panel->getEditor(i)->getAttributeName(), spotAttributes[i]) << i;
        EXPECT_EQ(panel->getEditor(i)->getAttributes().size(), 2u) << i;
        EXPECT_EQ(panel->getEditor(i)->getName(), "AttributeEditor");
        EXPECT_EQ(panel->getEditor(i)->getParentComponent(), &panel->getContent());
        EXPECT_FALSE(panel->getEditor(i)->isRecorded());
    }
    EXPECT_NE(dynamic_cast<SimpleEditor*>(panel->getEditor(0)), nullptr);
    auto& position = editor<PanTiltEditor>(1);
    EXPECT_TRUE(position.isSixteenBit());
    EXPECT_NE(position.getPanFineSlider(), nullptr);
    EXPECT_NE(position.getTiltFineSlider(), nullptr);
    // Shutter has continuous ranges: a slider. Control has none: a combo of its ranges.
    EXPECT_NE(editor<EnumEditor>(3).getSlider(), nullptr);
    EXPECT_EQ(editor<EnumEditor>(3).getComboBox(), nullptr);
    auto* control = editor<EnumEditor>(11).getComboBox();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->getNumItems(), 5);
    EXPECT_EQ(control->getItemText(1), "Lamp on");
    EXPECT_EQ(control->getItemId(4), 5);

    // Layout: stacked from y 8, the position editor V + 90 high, V the visible width.
    const int v = panel->getMaximumVisibleWidth();
    EXPECT_EQ(panel->getEditor(0)->getBounds(), juce::Rectangle<int>(8, 8, v - 16, 30));
    EXPECT_EQ(position.getBounds(), juce::Rectangle<int>(8, 46, v - 16, v + 90));
    EXPECT_EQ(panel->getEditor(2)->getY(), 46 + v + 90 + 8);
    EXPECT_EQ(position.getPad().getHeight(), v - 40);
    EXPECT_EQ(panel->getContent().getHeight(), 8 + 11 * 38 + 320 + 90 + 8);

    // The RGB pars: one colour editor with red, green and blue sliders.
    select({2, 3});
    ASSERT_EQ(panel->getNumEditors(), 1);
    auto& colour = editor<ColourEditor>(0);
    EXPECT_EQ(colour.getAttributeName(), "RGB");
    EXPECT_EQ(colour.getPicker().getNumSliders(), 3);
    EXPECT_EQ(colour.getPicker().getSlider(0)->getName(), "Red");
    EXPECT_EQ(colour.getPicker().getHeight(), panel->getMaximumVisibleWidth() + 20);
}

TEST_F(AttributePanelTest, MixedSelectionsShareOnlyADimmerEditor)
{
    struct Case
    {
        Numbers devices;
        int dimmerAttributes; // -1: no editor at all
    };
    const Case cases[] = {
        {{1, 4, 2}, 2}, // the dimmer and the moving head have one; the RGB par has none
        {{2, 6}, -1},   // two colour pars without dimmer
        {{}, -1},
    };
    for (const auto& c : cases)
    {
        select(c.devices);
        if (c.dimmerAttributes < 0)
        {
            EXPECT_EQ(panel->getNumEditors(), 0) << c.devices.size();
            continue;
        }
        ASSERT_EQ(panel->getNumEditors(), 1);
        EXPECT_EQ(panel->getEditor(0)->getAttributeName(), "Dimmer");
        EXPECT_EQ(panel->getEditor(0)->getAttributes().size(), (size_t)c.dimmerAttributes);
    }

    // Moving the mixed dimmer writes every device that has one.
    select({1, 4, 2});
    auto& dimmer = editor<SimpleEditor>(0);
    dimmer.getSlider().setValue(128, juce::sendNotificationSync);
    EXPECT_EQ(layerValue(0), 128);
    EXPECT_EQ(layerValue(20 + 6), 128);
    EXPECT_EQ(layerValue(10), 0);
}

TEST_F(AttributePanelTest, TheSameSelectionRebuildsNothingAnotherOrderDoes)
{
    select({4, 5});
    panel->getEditor(0)->getProperties().set("mark", true);
    select({4, 5});
    EXPECT_TRUE(panel->getEditor(0)->getProperties().contains("mark"));
    select({5, 4});
    ASSERT_EQ(panel->getNumEditors(), spotAttributes.size());
    EXPECT_FALSE(panel->getEditor(0)->getProperties().contains("mark"));

    panel->clear();
    EXPECT_EQ(panel->getNumEditors(), 0);
    EXPECT_TRUE(panel->getFixtureProxies().empty());
    EXPECT_EQ(panel->getContent().getNumChildComponents(), 0);
}

TEST_F(AttributePanelTest, ASliderWritesLiveAndStoresOncePerGesture)
{
    select({4, 5});
    auto& dimmer = editor<SimpleEditor>(0);
    auto& slider = dimmer.getSlider();

    dimmer.sliderDragStarted(&slider);
    slider.setValue(100, juce::sendNotificationSync);
    slider.setValue(200, juce::sendNotificationSync);
    // Live on both heads' dimmer channels (offset 6) and on the output, nothing stored.
    EXPECT_EQ(layerValue(26), 200);
    EXPECT_EQ(layerValue(46), 200);
    EXPECT_EQ(output(26), 200);
    EXPECT_EQ(programmer->attributeChanges, 0);
    EXPECT_TRUE(dimmer.isRecorded());
    EXPECT_TRUE(dimmer.getReleaseButton().getToggleState());

    dimmer.sliderDragEnded(&slider);
    EXPECT_EQ(programmer->attributeChanges, 2);
    EXPECT_EQ(programmer->transactionDepthsSeen, (std::vector<int>{1, 1}));
    EXPECT_EQ(programmer->recorderRefreshes, 1);
    EXPECT_EQ(programmer->renders, 1);
    // A one-dimmer fixture's dimmer is stored under -1.
    EXPECT_EQ(stored(), (Pairs{{-1, 200}}));
    EXPECT_EQ(slider.getTextFromValue(slider.getValue()), "78%");

    // A typed value (no drag) stores at once; the same tweak takes the new value.
    slider.setValue(255, juce::sendNotificationSync);
    EXPECT_EQ(programmer->attributeChanges, 4);
    EXPECT_EQ(tweakCount(), 1);
    EXPECT_EQ(stored(), (Pairs{{-1, 255}}));
    EXPECT_EQ(output(46), 255);
}

// A click into a slider's field, as for typing a value, moves nothing: it records
// nothing, and the device keeps what it shows (pan and tilt 128 and the shutter open
// 255 are the 8-bit head's defaults).
TEST_F(AttributePanelTest, AClickIntoAFieldRecordsNothing)
{
    select({7});
    auto& position = editor<PanTiltEditor>(1);
    const struct
    {
        const char* field;
        AttributeEditor& editor;
        juce::Slider& slider;
        int channel, shown;
    } cases[] = {
        {"Dimmer", editor<SimpleEditor>(0), editor<SimpleEditor>(0).getSlider(), 104, 0},
        {"pan", position, position.getPanSlider(), 100, 128},
        {"tilt", position, position.getTiltSlider(), 101, 128},
        {"Shutter", editor<EnumEditor>(3), *editor<EnumEditor>(3).getSlider(), 103, 255},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.field);
        ASSERT_EQ(output(c.channel), c.shown);
        const auto middle = c.slider.getLocalBounds().getCentre();
        c.slider.mouseDown(mouseAt(c.slider, middle));
        c.slider.mouseUp(mouseAt(c.slider, middle));
        pumpMessages(50);
        EXPECT_EQ(output(c.channel), c.shown);
        EXPECT_FALSE(c.editor.isRecorded());
        EXPECT_FALSE(c.editor.getReleaseButton().getToggleState());
    }
    EXPECT_EQ(programmer->attributeChanges, 0);
    EXPECT_TRUE(stored().empty());
}

TEST_F(AttributePanelTest, AComboChoiceWritesTheRangesMiddleAndStoresAtOnce)
{
    select({4, 5});
    auto& control = editor<EnumEditor>(11);
    control.getComboBox()->setSelectedId(2, juce::sendNotificationSync); // "Lamp on", 70..79
    // Control is the 15th channel (offset 14) of each head.
    EXPECT_EQ(layerValue(34), 74);
    EXPECT_EQ(layerValue(54), 74);
    EXPECT_EQ(output(34), 74);
    EXPECT_EQ(programmer->attributeChanges, 2);
    EXPECT_EQ(programmer->renders, 1);
    EXPECT_EQ(stored(), (Pairs{{14, 74}}));
    EXPECT_TRUE(control.getReleaseButton().getToggleState());

    // The gobo wheel's slider names the range under its value.
    auto& gobo = editor<EnumEditor>(6);
    gobo.getSlider()->setValue(12, juce::sendNotificationSync);
    EXPECT_EQ(gobo.getSlider()->getTextFromValue(12), "Gobo 1");
    EXPECT_EQ(gobo.getSlider()->getTextFromValue(96), "Gobo shake - 50%");
    EXPECT_EQ(stored(), (Pairs{{9, 12}, {14, 74}}));
}

TEST_F(AttributePanelTest, ThePadWritesWhileDraggedAndStoresOnRelease)
{
    select({4, 5});
    auto& position = editor<PanTiltEditor>(1);
    auto& pad = position.getPad();
    const int w = pad.getWidth();

    // Right strip, top edge: full pan, no tilt, on both heads' four channels.
    pad.mouseDown(mouseAt(pad, {w - 1, 0}));
    EXPECT_EQ(pad.getPan(), 65535);
    EXPECT_EQ(pad.getTilt(), 0);
    EXPECT_EQ(programmer->attributeChanges, 0);
    for (int base : {20, 40})
    {
        EXPECT_EQ(layerValue(base + 0), 255);
        EXPECT_EQ(layerValue(base + 1), 255);
        EXPECT_EQ(layerValue(base + 2), 0);
        EXPECT_EQ(layerValue(base + 3), 0);
    }
    EXPECT_EQ(output(41), 255);
    EXPECT_EQ(position.getPanSlider().getValue(), 255);
    EXPECT_EQ(position.getPanFineSlider()->getValue(), 255);
    pad.mouseUp(mouseAt(pad, {w - 1, 0}));
    EXPECT_EQ(programmer->attributeChanges, 2);
    EXPECT_EQ(programmer->renders, 1);
    EXPECT_EQ(stored(), (Pairs{{0, 255}, {1, 255}, {2, 0}, {3, 0}}));
    EXPECT_TRUE(position.isRecorded());

    // Shift: twelve pixels left and down move pan by -2 and tilt by +2 steps.
    const auto shift = juce::ModifierKeys::shiftModifier;
    pad.mouseDown(mouseAt(pad, {50, 50}, shift));
    pad.mouseDrag(mouseAt(pad, {38, 62}, shift));
    EXPECT_EQ(pad.getPan(), 65533);
    EXPECT_EQ(pad.getTilt(), 2);
    EXPECT_EQ(layerValue(21), 253);
    EXPECT_EQ(layerValue(23), 2);
    pad.mouseUp(mouseAt(pad, {38, 62}, shift));
    pumpMessages(50); // the sliders' own updates write the same position again, storing nothing
    EXPECT_EQ(programmer->attributeChanges, 4);

    // Sliders: coarse 18 and fine 52 make pan 4660; the fine slider to 0 gives 4608.
    position.getPanSlider().setValue(18, juce::sendNotificationSync);
    position.getPanFineSlider()->setValue(52, juce::sendNotificationSync);
    EXPECT_EQ(pad.getPan(), 4660);
    position.sliderDragStarted(position.getPanFineSlider());
    position.getPanFineSlider()->setValue(0, juce::sendNotificationSync);
    EXPECT_EQ(pad.getPan(), 4608);
    EXPECT_EQ(layerValue(20), 18);
    EXPECT_EQ(layerValue(21), 0);
    EXPECT_EQ(programmer->attributeChanges, 4); // slider moves alone store nothing
    position.sliderDragEnded(position.getPanFineSlider());
    EXPECT_EQ(programmer->attributeChanges, 6);
    EXPECT_EQ(stored(), (Pairs{{0, 18}, {1, 0}, {2, 0}, {3, 2}}));
}

TEST_F(AttributePanelTest, ATinyPadClickGivesTheMaximumInsteadOfDividingByZero)
{
    select({4, 5});
    auto& pad = editor<PanTiltEditor>(1).getPad();
    pad.setSize(15, 20);
    pad.mouseDown(mouseAt(pad, {7, 10}));
    pad.mouseUp(mouseAt(pad, {7, 10}));
    EXPECT_EQ(pad.getPan(), 65535);
    EXPECT_EQ(pad.getTilt(), 65535);
    EXPECT_EQ(layerValue(22), 255);
}

TEST_F(AttributePanelTest, ColourPickerChangesWriteEveryParAndStore)
{
    select({2, 3});
    auto& colour = editor<ColourEditor>(0);
    auto& picker = colour.getPicker();
    picker.setCurrentColour(200, 100, 50, 0, 0, 0, 0, 0, true);
    pumpMessages(50);
    EXPECT_EQ(layerValue(10), 200);
    EXPECT_EQ(layerValue(11), 100);
    EXPECT_EQ(layerValue(12), 50);
    EXPECT_EQ(layerValue(15), 50);
    EXPECT_EQ(output(13), 200);
    EXPECT_EQ(programmer->attributeChanges, 2);
    EXPECT_EQ(stored(), (Pairs{{0, 200}, {1, 100}, {2, 50}}));
    EXPECT_TRUE(colour.getReleaseButton().getToggleState());

    // A drag in the colour space writes on every move and stores once, at the release.
    auto* space = picker.getColourSpace();
    ASSERT_NE(space, nullptr);
    const int before = programmer->attributeChanges;
    space->mouseDown(mouseAt(*space, {20, 20}));
    pumpMessages(30);
    space->mouseDrag(mouseAt(*space, {40, 30}));
    pumpMessages(30);
    EXPECT_EQ(programmer->attributeChanges, before);
    EXPECT_NE(layerValue(10), 200);
    const auto upEvent = mouseAt(*space, {40, 30});
    space->mouseUp(upEvent);
    colour.mouseUp(upEvent); // what the picker's mouse listener hands on
    pumpMessages(30);
    EXPECT_EQ(programmer->attributeChanges, before + 2);
    EXPECT_EQ(stored()[0].second, layerValue(10));
}

TEST_F(AttributePanelTest, ShowingAStoredLookStoresNothing)
{
    // Record a dimmer, a combo choice and a colour, then look at the devices again.
    select({4, 5});
    editor<SimpleEditor>(0).getSlider().setValue(200, juce::sendNotificationSync);
    editor<EnumEditor>(11).getComboBox()->setSelectedId(3, juce::sendNotificationSync); // Lamp off: 84
    select({2, 3});
    editor<ColourEditor>(0).getPicker().setCurrentColour(10, 20, 30, 0, 0, 0, 0, 0, true);
    pumpMessages(50);
    const auto recorded = programmer->calls();
    const auto values = stored();

    select({4, 5});
    pumpMessages(100);
    EXPECT_TRUE(editor<SimpleEditor>(0).isRecorded());
    EXPECT_EQ(editor<SimpleEditor>(0).getSlider().getValue(), 200);
    EXPECT_TRUE(editor<EnumEditor>(11).getReleaseButton().getToggleState());
    EXPECT_EQ(editor<EnumEditor>(11).getComboBox()->getSelectedId(), 3);
    EXPECT_FALSE(editor<EnumEditor>(3).isRecorded());
    panel->refreshEditors();
    pumpMessages(100);

    select({2, 3});
    pumpMessages(100);
    auto& colour = editor<ColourEditor>(0);
    EXPECT_TRUE(colour.isRecorded());
    EXPECT_EQ(colour.getPicker().getGreen(), 20);

    // The recorder refreshes the editors after another rendering changed the layer:
    // the picker follows without writing or storing.
    programmer->layer->setChannelVal(0, 10, 90);
    programmer->layer->setChannelVal(0, 13, 90);
    panel->refreshEditors();
    pumpMessages(100);
    EXPECT_EQ(colour.getPicker().getRed(), 90);
    EXPECT_EQ(programmer->calls(), recorded);
    EXPECT_EQ(stored(), values);
}

// Showing is no edit, for any kind of editor: when the layer no longer drives a
// recorded attribute's channels (a reset's new layer, before the contents are
// loaded), refreshing the editors puts nothing into the layer, where it would hold
// the channels against every other source, and stores nothing.
TEST_F(AttributePanelTest, ShowingARecordedAttributeWritesNothingIntoTheLayer)
{
    const struct
    {
        const char* kind;
        Numbers devices;
        int editorIndex;
        std::vector<int> channels;
        std::function<void(AttributeEditor&)> record;
    } cases[] = {
        {"dimmer",
         {4},
         0,
         {26},
         [](AttributeEditor& e)
         { dynamic_cast<SimpleEditor&>(e).getSlider().setValue(200, juce::sendNotificationSync); }},
        {"ranged",
         {4},
         3,
         {25},
         [](AttributeEditor& e)
         { dynamic_cast<EnumEditor&>(e).getSlider()->setValue(20, juce::sendNotificationSync); }},
        {"16-bit position",
         {4},
         1,
         {20, 21, 22, 23},
         [](AttributeEditor& e)
         {
             auto& pad = dynamic_cast<PanTiltEditor&>(e).getPad();
             pad.mouseDown(mouseAt(pad, {0, 0}));
             pad.mouseUp(mouseAt(pad, {0, 0}));
         }},
        {"8-bit position",
         {7},
         1,
         {100, 101},
         [](AttributeEditor& e)
         {
             auto& pad = dynamic_cast<PanTiltEditor&>(e).getPad();
             pad.mouseDown(mouseAt(pad, {0, 0}));
             pad.mouseUp(mouseAt(pad, {0, 0}));
         }},
        {"colour",
         {2},
         0,
         {10, 11, 12},
         [](AttributeEditor& e)
         { dynamic_cast<ColourEditor&>(e).getPicker().setCurrentColour(200, 100, 50, 0, 0, 0, 0, 0, true); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        select(c.devices);
        auto& e = *panel->getEditor(c.editorIndex);
        c.record(e);
        pumpMessages(50);
        ASSERT_TRUE(e.isRecorded());
        const auto values = stored();
        const int calls = programmer->calls();

        programmer->layer->clearAllChannels();
        panel->refreshEditors();
        pumpMessages(100);
        for (int channel : c.channels)
        {
            const juce::ScopedLock lock(engineCritSect);
            EXPECT_FALSE(programmer->layer->isChannelActive((unsigned)channel)) << channel;
        }
        EXPECT_EQ(stored(), values);
        EXPECT_EQ(programmer->calls(), calls);
        select({});
    }
}

TEST_F(AttributePanelTest, ReleaseDeletesTheAttributesValuesThenTheEmptyTweak)
{
    select({4, 5});
    auto& dimmer = editor<SimpleEditor>(0);
    auto& control = editor<EnumEditor>(11);
    auto& position = editor<PanTiltEditor>(1);
    dimmer.getSlider().setValue(200, juce::sendNotificationSync);
    control.getComboBox()->setSelectedId(2, juce::sendNotificationSync);
    position.getPad().mouseDown(mouseAt(position.getPad(), {0, 0}));
    position.getPad().mouseUp(mouseAt(position.getPad(), {0, 0}));
    ASSERT_EQ(stored(), (Pairs{{-1, 200}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {14, 74}}));

    // An editor whose attribute is not in the look only flickers its button.
    auto& focus = *panel->getEditor(9);
    const int calls = programmer->calls();
    clickRelease(focus);
    EXPECT_FALSE(focus.getReleaseButton().getToggleState());
    EXPECT_EQ(programmer->calls(), calls);

    // Releasing the 16-bit position takes its four channels out, fine ones included.
    clickRelease(position);
    EXPECT_FALSE(position.isRecorded());
    EXPECT_FALSE(position.getReleaseButton().getToggleState());
    EXPECT_EQ(stored(), (Pairs{{-1, 200}, {14, 74}}));
    EXPECT_EQ(tweakCount(), 1);
    EXPECT_EQ(programmer->renders, 4);
    EXPECT_EQ(programmer->recorderRefreshes, 4);

    // The dimmer: its -1 key goes; the layer is back to the look without it.
    clickRelease(dimmer);
    EXPECT_EQ(stored(), (Pairs{{14, 74}}));
    EXPECT_EQ(output(26), 0);
    EXPECT_EQ(output(34), 74);

    // The last value: the tweak and its private group go too.
    const int groups = count("SELECT count(*) FROM Groups");
    clickRelease(control);
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(tweakCount(), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Groups"), groups - 1);
    EXPECT_EQ(output(34), 0);
}

TEST_F(AttributePanelTest, ACurrentGroupTakesTheValuesAndLightsItsEditors)
{
    db->execQuery("INSERT INTO Groups(IsLibraryGroup, Name) VALUES(1, 'Heads')");
    const int group = db->lastInsertId();
    select({4, 5}, group);
    editor<SimpleEditor>(10).getSlider().setValue(64, juce::sendNotificationSync); // Zoom, offset 13
    EXPECT_EQ(
        count("SELECT count(*) FROM Tweaks WHERE LookID=? AND GroupID=?", {programmer->tempLookId, group}),
        1);
    EXPECT_EQ(stored(), (Pairs{{13, 64}}));

    // Another panel on the same look probes the group's tweak.
    AttributePanel other(*programmer);
    other.setSize(320, 700);
    select({5}, group);
    std::vector<unsigned> ids;
    for (int id : devices->getSelectedDeviceIDs())
        ids.push_back((unsigned)id);
    other.initialise(ids);
    ASSERT_EQ(other.getNumEditors(), spotAttributes.size());
    EXPECT_TRUE(other.getEditor(10)->isRecorded());
    EXPECT_FALSE(other.getEditor(0)->isRecorded());
}

TEST_F(AttributePanelTest, AnEightBitPadWritesCoarseChannelsAndDrawsItsMarker)
{
    select({7});
    auto& position = editor<PanTiltEditor>(1);
    EXPECT_FALSE(position.isSixteenBit());
    EXPECT_EQ(position.getPanFineSlider(), nullptr);
    EXPECT_EQ(position.getTiltFineSlider(), nullptr);
    const int v = panel->getMaximumVisibleWidth();
    EXPECT_EQ(position.getHeight(), v + 45);
    auto& pad = position.getPad();
    EXPECT_EQ(pad.getHeight(), v - 35);
    EXPECT_EQ(pad.getMaximum(), 255);

    // Right strip, top edge: pan 255, tilt 0 on the head's first two channels.
    pad.mouseDown(mouseAt(pad, {pad.getWidth() - 1, 0}));
    pad.mouseUp(mouseAt(pad, {pad.getWidth() - 1, 0}));
    EXPECT_EQ(layerValue(100), 255);
    EXPECT_EQ(layerValue(101), 0);
    EXPECT_EQ(position.getPanSlider().getValue(), 255);

    // The tilt slider sets tilt alone; its drag end stores both axes.
    position.sliderDragStarted(&position.getTiltSlider());
    position.getTiltSlider().setValue(77, juce::sendNotificationSync);
    EXPECT_EQ(pad.getTilt(), 77);
    EXPECT_EQ(layerValue(101), 77);
    position.sliderDragEnded(&position.getTiltSlider());
    EXPECT_EQ(stored(), (Pairs{{0, 255}, {1, 77}}));
    EXPECT_EQ(output(101), 77);

    // The marker is drawn where the position is: at pan 255, tilt 0 its 12-pixel dot
    // sits in the top right corner, nowhere near the bottom left.
    pad.setPosition(255, 0);
    const auto picture = pad.createComponentSnapshot(pad.getLocalBounds());
    const auto dot = picture.getPixelAt(pad.getWidth() - 6, 6);
    const auto topLeft = picture.getPixelAt(6, 6);
    const auto bottomLeft = picture.getPixelAt(6, pad.getHeight() - 6);
    EXPECT_GT(std::abs(dot.getBrightness() - bottomLeft.getBrightness()), 0.3f);
    EXPECT_LT(std::abs(topLeft.getBrightness() - bottomLeft.getBrightness()), 0.05f);
}

TEST_F(AttributePanelTest, WithoutALayerControlsReadZeroAndWriteNothing)
{
    select({4, 5});
    programmer->withLayer = false;
    auto& dimmer = editor<SimpleEditor>(0);
    dimmer.getSlider().setValue(150, juce::sendNotificationSync);
    editor<EnumEditor>(11).getComboBox()->setSelectedId(2, juce::sendNotificationSync);
    auto& pad = editor<PanTiltEditor>(1).getPad();
    pad.mouseDown(mouseAt(pad, {pad.getWidth() - 1, 0}));
    pad.mouseUp(mouseAt(pad, {pad.getWidth() - 1, 0}));
    EXPECT_EQ(layerValue(26), 0);
    EXPECT_EQ(layerValue(34), 0);
    EXPECT_EQ(layerValue(20), 0);
    // The store still runs; what it reads back is the untouched layer.
    EXPECT_EQ(programmer->attributeChanges, 6);

    dimmer.refresh();
    EXPECT_EQ(dimmer.getSlider().getValue(), 0);
}

// The proxies are replaced on every patch change (a `patch` line typed while the
// programmer is open); editors built on the old ones would write through freed memory. The panel builds its
// editors again on the new proxies, without the devices that were unpatched.
TEST_F(AttributePanelTest, APatchChangeRebuildsTheEditorsOnTheNewProxies)
{
    select({4, 5});
    auto* factory = FixtureProxyFactory::getInstance();
    const std::vector<int> heads{(int)devices->getSelectedDeviceIDs()[0],
                                 (int)devices->getSelectedDeviceIDs()[1]};

    struct Step
    {
        const char* what;
        std::function<void()> change;
        std::vector<int> left;
        std::vector<int> dimmerChannels;
    };
    const Step steps[] = {
        {"another device patched", [this] { patch(dimmer8, 200, 8); }, heads, {26, 46}},
        {"one of the two unpatched", [&] { PatchEdits::deleteFixtures({heads[1]}); }, {heads[0]}, {26}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.change();
        // As the patch window does on every patch change.
        factory->initialiseFactory();
        ASSERT_EQ(panel->getFixtureProxies().size(), step.left.size());
        for (size_t i = 0; i < step.left.size(); ++i)
            EXPECT_EQ(panel->getFixtureProxies()[i], factory->getProxyRef(step.left[i]));
        ASSERT_EQ(panel->getNumEditors(), spotAttributes.size());

        auto& dimmer = editor<SimpleEditor>(0);
        const int level = step.left.size() == 2 ? 120 : 60;
        dimmer.getSlider().setValue(level, juce::sendNotificationSync);
        for (int channel : step.dimmerChannels)
            EXPECT_EQ(layerValue(channel), level) << channel;
    }
}
