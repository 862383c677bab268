#include "base/BuildPaths.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngineLayer.h"
#include "programmer/AttributePanel.h"
#include "programmer/ColourEditor.h"
#include "programmer/EnumEditor.h"
#include "programmer/FxSlider.h"
#include "programmer/FxStrip.h"
#include "programmer/PanTiltEditor.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "programmer/RecorderComponent.h"
#include "programmer/SimpleEditor.h"
#include "remote/WingTestSupport.h"
#include "rendering/RenderTestSupport.h"
#include "support/Eventually.h"
#include "support/MouseEvents.h"
#include "support/ProgramScenario.h"
#include "support/ShellTestSupport.h"
#include "support/TestSupport.h"
#include "ui/TalvoLookAndFeel.h"
#include "windows/DevicesWindow.h"

namespace
{
using Numbers = std::vector<unsigned>;
using Pairs = std::vector<std::pair<int, int>>;

// The real programmer window over a show on the starter library: an 8-bit Spot on
// channels 1-12 (device 1; pan, tilt, speed, shutter, dimmer, colour wheel, gobo,
// gobo rotation, prism, focus, zoom, control), a 16-bit Spot on 21-35 (device 2), a
// seven-channel RGB par on 41-47 (device 3; dimmer, red, green, blue, ...) and a
// generic dimmer on 61 (device 4). The devices window is open.
class ProgrammerEditorsTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        patch(spot8, 0, 0, 1);
        patch(spot16, 0, 20, 2);
        patch(rgb7, 0, 40, 3);
        patch(-1, 0, 60, 4);
        patched();
        startScripts();
        devices = new DevicesWindow();
        devices->setSize(800, 600);
    }
    void TearDown() override
    {
        TearDownProgrammer();
        delete DevicesWindow::current();
        DevicesWindow::deleteHighlightLayer();
        RenderTest::TearDown();
    }

public:
    void TearDownProgrammer()
    {
        if (auto* window = ProgrammerWindow::current())
        {
            if (window->getPanel().isModified())
                prompts.queueAnswer(window->getPanel().getLookId() == -1 ? 2 : 1);
            delete window;
        }
    }

protected:
    ProgrammerPanel& open(int lookId = -1)
    {
        auto* window = new ProgrammerWindow(lookId);
        window->setSize(900, 700);
        return window->getPanel();
    }
    ProgrammerPanel& panel() { return ProgrammerWindow::current()->getPanel(); }
    RecorderComponent& recorder() { return panel().getRecorder(); }
    // As a click in the devices window: the programmer builds the editors.
    void select(const Numbers& numbers) { devices->selectDevicesByNumber(numbers, false); }

    template <typename Editor = AttributeEditor> Editor& editor(const juce::String& name)
    {
        auto& attributes = panel().getAttributePanel();
        for (int i = 0; i < attributes.getNumEditors(); ++i)
            if (attributes.getEditor(i)->getAttributeName() == name)
                if (auto* e = dynamic_cast<Editor*>(attributes.getEditor(i)))
                    return *e;
        throw std::runtime_error(("no editor " + name).toStdString());
    }
    // What an editor's control shows, as the operator reads it.
    static juce::String shown(AttributeEditor& e)
    {
        if (auto* simple = dynamic_cast<SimpleEditor*>(&e))
            return simple->getSlider().getTextFromValue(simple->getSlider().getValue());
        if (auto* ranged = dynamic_cast<EnumEditor*>(&e))
            return ranged->getSlider() != nullptr
                       ? ranged->getSlider()->getTextFromValue(ranged->getSlider()->getValue())
                       : ranged->getComboBox()->getText();
        if (auto* position = dynamic_cast<PanTiltEditor*>(&e))
            return juce::String(position->getPad().getPan()) + ":" +
                   juce::String(position->getPad().getTilt());
        if (auto* colour = dynamic_cast<ColourEditor*>(&e))
        {
            auto& p = colour->getPicker();
            return juce::String(p.getRed()) + "," + juce::String(p.getGreen()) + "," +
                   juce::String(p.getBlue());
        }
        return "?";
    }
    int output(int channel)
    {
        engine->calculateFrame();
        return engine->getOutFrame()[(size_t)channel];
    }
    // The copy's stored values, tweak by tweak in drawing order.
    std::vector<Pairs> stored()
    {
        std::vector<Pairs> tweaks;
        for (const auto& t : LookModel(panel().getTempLookId()).getTweaks())
        {
            Pairs values;
            for (const auto& v : t.getAttributeValues())
                values.emplace_back(v.getChannel(), v.getValue());
            tweaks.push_back(values);
        }
        return tweaks;
    }
    juce::String actionText(int row = 0)
    {
        const auto& rows = recorder().getRows();
        return row < (int)rows.size() ? rows[(size_t)row].action : juce::String("<no row>");
    }
    void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(150); }
    // A press and release in the middle of a component, moving nothing.
    void clickInto(juce::Component& c)
    {
        const auto middle = c.getLocalBounds().getCentre();
        c.mouseDown(mouseAt(c, middle));
        c.mouseUp(mouseAt(c, middle));
        pump();
    }

    // From here on the engine sends every frame to `dmx` as Art-Net.
    void sendToTheWire()
    {
        engine->openOutputs({"1|ARTNET|1|" + juce::String(dmx.port()) + "|127.0.0.1|0|0"}, {});
    }
    // Universe 0 as the frames read off the wire over a quarter second leave it.
    std::array<uint8_t, 512> onTheWire()
    {
        dmx.waitForChannel(0, 0, 250); // channel 0 matches nothing: reads to the end
        return dmx.last;
    }

    TempShellHome home;
    DevicesWindow* devices = nullptr;
    ProgramScenario::ArtnetListener dmx;
};

// The programmer with an Encoder Wing on 127.0.0.1 that the wing driver found.
class ProgrammerWingTest : public ProgrammerEditorsTest
{
protected:
    void SetUp() override
    {
        ProgrammerEditorsTest::SetUp();
        comms.start();
        ProgrammerPanel::setWingDriver(&comms);
        comms.requestPoll();
        ASSERT_EQ(wing.receive().size(), 5u); // the poll: the driver listens
        wing.talkTo(comms);
        wing.reply(9); // an Encoder Wing
        ASSERT_TRUE(wingShows({"Ombra 1.9.4", "Connected!"}));
    }
    void TearDown() override
    {
        // The closing programmer tells the driver it goes.
        ProgrammerEditorsTest::TearDown();
        ProgrammerPanel::setWingDriver(nullptr);
    }

    // The display's first lines, while the program runs (the wing's edits are stored
    // and shown again from the message thread).
    bool wingShows(const juce::StringArray& lines)
    {
        for (int i = 0; i < 200; ++i)
        {
            if (wing.waitForLines(lines, 20))
                return true;
            pump();
        }
        return false;
    }
    // One detent of an encoder, then the encoders at rest again.
    void turn(int encoder, bool up)
    {
        wing.state(WingState().set(25 + encoder, up ? 200 : 3));
        wing.state(WingState());
    }
    void pageUp(int times)
    {
        for (int i = 0; i < times; ++i)
        {
            wing.state(WingState().press(6, 4));
            wing.state(WingState());
        }
    }

    WingEmulator wing{"127.0.0.1"};
    RecordingWingSink sink;
    WingComms comms{sink, {"127.0.0.1", wing.port, 0, 0}};
};
} // namespace

// An untouched Spot under the Encoder Wing: the display shows what goes out (the
// library defaults), and each step moves its own channel from there by 5, read off
// the wire; a pan step leaves tilt where it stands.
TEST_F(ProgrammerWingTest, TheWingShowsAndStepsFromWhatGoesOut)
{
    sendToTheWire();
    open();
    select({1}); // the 8-bit Spot: pan 0, tilt 1, shutter 3, dimmer 4, focus 9, zoom 10
    // Slots: dimmer, pan, tilt, speed, shutter, colour wheel, gobo, gobo rotation,
    // prism, focus, zoom, control.
    EXPECT_TRUE(wingShows({"Dimmer: 0", "Pan: 128", "Tilt: 128"}));

    turn(1, true); // pan
    ASSERT_TRUE(dmx.waitForChannel(1, 133));
    EXPECT_EQ(dmx.last[1], 128); // tilt
    turn(2, false);              // tilt
    ASSERT_TRUE(dmx.waitForChannel(2, 123));
    EXPECT_EQ(dmx.last[0], 133);
    EXPECT_TRUE(wingShows({"Dimmer: 0", "Pan: 133", "Tilt: 123"}));

    pageUp(4);
    EXPECT_TRUE(wingShows({"Shutter: 255", "Colour wheel: 0", "Gobo wheel: 0"}));
    turn(0, false); // shutter: up would stay at 255
    ASSERT_TRUE(dmx.waitForChannel(4, 250));

    pageUp(5);
    EXPECT_TRUE(wingShows({"Focus: 128", "Zoom: 128", "Control: 0"}));
    turn(0, true);  // focus
    turn(1, false); // zoom
    ASSERT_TRUE(dmx.waitForChannel(11, 123));
    EXPECT_EQ(dmx.last[9], 133);
    EXPECT_TRUE(wingShows({"Focus: 133", "Zoom: 123", "Control: 0"}));

    // Stored as stepped, and the editors show it; nothing else moved.
    const auto out = onTheWire();
    const std::pair<int, int> expected[] = {{0, 133}, {1, 123}, {3, 250}, {4, 0},
                                            {5, 0},   {9, 133}, {10, 123}};
    for (auto [channel, value] : expected)
        EXPECT_EQ(out[(size_t)channel], value) << "channel " << channel;
    EXPECT_EQ(stored(), (std::vector<Pairs>{{{0, 133}, {1, 123}, {3, 250}, {9, 133}, {10, 123}}}));
    EXPECT_EQ(shown(editor("Position")), "133:123");
    EXPECT_EQ(shown(editor("Focus")), "52%");
}

// Reset returns every channel the programmer drove to the library default, whatever
// kind of attribute drove it, and keeps it there: nothing left of the old contents
// is written into the new layer.
TEST_F(ProgrammerEditorsTest, ResetReturnsEveryChannelToItsLibraryDefault)
{
    open();
    for (unsigned head : {1u, 2u})
    {
        select({head});
        editor<SimpleEditor>("Dimmer").getSlider().setValue(200, juce::sendNotificationSync);
        for (const char* name : {"Shutter", "Colour wheel", "Gobo wheel"})
        {
            auto& e = editor<EnumEditor>(name);
            if (e.getSlider() != nullptr)
                e.getSlider()->setValue(20, juce::sendNotificationSync);
            else
                e.getComboBox()->setSelectedId(2, juce::sendNotificationSync);
        }
        for (const char* name : {"Focus", "Zoom"})
            editor<SimpleEditor>(name).getSlider().setValue(30, juce::sendNotificationSync);
        auto& pad = editor<PanTiltEditor>("Position").getPad();
        pad.mouseDown(mouseAt(pad, {0, 0}));
        pad.mouseUp(mouseAt(pad, {0, 0}));
    }
    select({3});
    editor<ColourEditor>("RGB").getPicker().setCurrentColour(10, 20, 30, 0, 0, 0, 0, 0, true);
    pump();
    ASSERT_EQ(output(0), 0);
    ASSERT_EQ(output(20), 0);
    ASSERT_EQ(output(4), 200);
    ASSERT_EQ(output(43), 30);

    prompts.queueAnswer(0); // "Reset"
    recorder().buttonClicked(recorder().clearBtn);
    pump();

    const struct
    {
        const char* channel;
        int index, libraryDefault;
    } cases[] = {
        {"8-bit pan", 0, 128},       {"8-bit tilt", 1, 128},       {"8-bit shutter", 3, 255},
        {"8-bit dimmer", 4, 0},      {"8-bit colour wheel", 5, 0}, {"8-bit gobo", 6, 0},
        {"8-bit focus", 9, 128},     {"8-bit zoom", 10, 128},      {"16-bit pan", 20, 128},
        {"16-bit pan fine", 21, 0},  {"16-bit tilt", 22, 128},     {"16-bit tilt fine", 23, 0},
        {"16-bit shutter", 25, 255}, {"16-bit dimmer", 26, 0},     {"16-bit focus", 32, 128},
        {"16-bit zoom", 33, 128},    {"par dimmer", 40, 0},        {"par red", 41, 0},
        {"par green", 42, 0},        {"par blue", 43, 0},
    };
    // A few engine frames pass: what the old contents left must not come back.
    int frames = 0;
    EXPECT_TRUE(eventually([&] { return ++frames > 5 && output(0) == 128; }));
    for (const auto& c : cases)
        EXPECT_EQ(output(c.index), c.libraryDefault) << c.channel;
    EXPECT_TRUE(stored().empty());
    EXPECT_FALSE(panel().isModified());
}

// Every editor kind shows what goes out on its channels, and stores only what the
// operator moved: a table over the kinds in three states — the look holds the value
// (the dimmer under the channel's own offset, as a show written elsewhere holds it),
// the channels are untouched (library defaults), and a level was typed for the
// dimmer alone.
TEST_F(ProgrammerEditorsTest, EveryEditorShowsWhatGoesOutAndAClickStoresNothing)
{
    struct Kind
    {
        const char* name;
        unsigned device;
        int channel; // engine channel that carries the shown value
        const char *held, *untouched, *typed;
    };
    const Kind kinds[] = {
        {"Dimmer", 1, 4, "100%", "0%", "50%"},
        {"Shutter", 1, 3, "Strobe slow to fast - 3%", "Open", "Open"},
        {"Position", 1, 0, "200:50", "128:128", "128:128"},
        {"Position", 2, 20, "51200:12800", "32768:32768", "32768:32768"},
        {"Focus", 1, 9, "25%", "50%", "50%"},
        {"RGB", 3, 41, "10,20,30", "0,0,0", "0,0,0"},
    };
    const int heldValues[] = {255, 20, 200, 200, 64, 10};

    // The look that holds every kind: one tweak per device, as written outside the
    // program (the Spot's dimmer under its own offset 4, not under -1).
    LookModel look = this->look();
    values(look, group({1}, false), {{4, 255}, {3, 20}, {0, 200}, {1, 50}, {9, 64}});
    values(look, group({2}, false), {{0, 200}, {1, 0}, {2, 50}, {3, 0}});
    values(look, group({3}, false), {{1, 10}, {2, 20}, {3, 30}});

    for (const char* state : {"held", "untouched", "typed"})
    {
        SCOPED_TRACE(state);
        auto& programmer = open(juce::String(state) == "held" ? look.id : -1);
        for (size_t k = 0; k < std::size(kinds); ++k)
        {
            const auto& kind = kinds[k];
            SCOPED_TRACE(juce::String(kind.name) + " of device " + juce::String(kind.device));
            select({kind.device});
            if (juce::String(state) == "typed" && kind.device == 1)
            {
                // As the command line's `1 @ 50`: the level goes into the layer, is
                // stored, and the editors catch up with the look.
                auto* dimmer = panel().getAttributePanel().getFixtureProxies()[0]->dimmer;
                programmer.getLayer()->setChannelVal(0, 4, 128);
                const int tweak = programmer.attributesChanged({dimmer});
                ASSERT_TRUE(panel().getAttributePanel().catchUpWithLook(tweak));
            }
            auto& e = editor(kind.name);
            const auto before = stored();
            const int wire = output(kind.channel);
            const juce::String expected =
                juce::String(state) == "held"
                    ? kind.held
                    : (juce::String(state) == "untouched" ? kind.untouched : kind.typed);
            EXPECT_EQ(shown(e), expected);
            EXPECT_EQ(e.isRecorded(), juce::String(state) == "held" || (juce::String(state) == "typed" &&
                                                                        juce::String(kind.name) == "Dimmer"));
            if (juce::String(state) == "held")
                EXPECT_EQ(wire, heldValues[k]);

            // A click into the control moves nothing: nothing stored, the wire as it was.
            if (auto* simple = dynamic_cast<SimpleEditor*>(&e))
                clickInto(simple->getSlider());
            else if (auto* ranged = dynamic_cast<EnumEditor*>(&e); ranged != nullptr && ranged->getSlider())
                clickInto(*ranged->getSlider());
            else if (auto* colour = dynamic_cast<ColourEditor*>(&e))
            {
                clickInto(colour->getPicker());
                const auto middle = colour->getPicker().getBounds().getCentre();
                colour->mouseUp(mouseAt(*colour, middle)); // what the picker's mouse listener hands on
                pump();
            }
            EXPECT_EQ(stored(), before);
            EXPECT_EQ(output(kind.channel), wire);
            EXPECT_EQ(shown(e), expected);
        }
        delete ProgrammerWindow::current();
    }
}

// A dimmer the look holds under the channel's own offset: a drag moves it from what
// goes out, and the new value replaces the held one, one row, one value on the wire.
TEST_F(ProgrammerEditorsTest, ADimmerHeldUnderItsOwnOffsetIsMovedAndReplaced)
{
    LookModel look = this->look();
    values(look, group({1}, false), {{4, 255}});
    open(look.id);
    select({1});
    auto& dimmer = editor<SimpleEditor>("Dimmer");
    ASSERT_EQ(actionText(), "Dim=100% ");
    EXPECT_EQ(shown(dimmer), "100%");
    EXPECT_TRUE(dimmer.getReleaseButton().getToggleState());

    auto& slider = dimmer.getSlider();
    dimmer.sliderDragStarted(&slider);
    slider.setValue(92, juce::sendNotificationSync);
    dimmer.sliderDragEnded(&slider);
    EXPECT_EQ(stored(), (std::vector<Pairs>{{{-1, 92}}}));
    EXPECT_EQ(actionText(), "Dimmer=36% ");
    EXPECT_EQ(output(4), 92);

    // The release takes it out of the look wherever it was held.
    dimmer.getReleaseButton().triggerClick();
    pump();
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(output(4), 0);
    EXPECT_EQ(shown(dimmer), "0%");
}

// Releasing everything of new contents leaves nothing to save: closing asks nothing.
TEST_F(ProgrammerEditorsTest, ReleasingEverythingLeavesNothingToSave)
{
    open();
    select({1});
    auto& focus = editor<SimpleEditor>("Focus");
    focus.getSlider().setValue(64, juce::sendNotificationSync);
    ASSERT_EQ(stored().size(), 1u);
    focus.getReleaseButton().triggerClick();
    pump();
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(shown(focus), "50%");

    const auto asked = prompts.count();
    ProgrammerWindow::current()->closeButtonPressed();
    EXPECT_EQ(prompts.count(), asked);
    EXPECT_EQ(ProgrammerWindow::current(), nullptr);
}

// A level shows as the percentage it was typed as, on the level slider and in the
// recorder; a generic dimmer's one channel is its "Dimmer".
TEST_F(ProgrammerEditorsTest, TypedLevelsReadBackAsTyped)
{
    open();
    select({4});
    auto& dimmer = editor<SimpleEditor>("Dimmer");
    for (int percent : {1, 10, 30, 50, 75, 99, 100, 0})
    {
        SCOPED_TRACE(percent);
        auto& slider = dimmer.getSlider();
        slider.setValue(slider.getValueFromText(juce::String(percent)), juce::sendNotificationSync);
        const auto text = juce::String(percent) + "%";
        EXPECT_EQ(slider.getTextFromValue(slider.getValue()), text);
        EXPECT_EQ(actionText(), "Dimmer=" + text + " ");
        // What a level typed on the command line stores: the value cut to a whole step.
        const int cut = percent * 255 / 100;
        EXPECT_EQ(slider.getTextFromValue(cut), text) << cut;
    }
    // A number beyond 0 to 100 % lands at the nearer end, as the slider holds any
    // value; text that is no number keeps the level.
    auto& slider = dimmer.getSlider();
    const std::pair<const char*, double> beyond[] = {
        {"150", 255.0}, {"abc", 255.0}, {"-5", 0.0}, {"101%", 255.0}};
    for (const auto& [typed, level] : beyond)
    {
        slider.setValue(slider.getValueFromText(typed), juce::sendNotificationSync);
        EXPECT_EQ(slider.getValue(), level) << typed;
    }
}

// The shipped colour effect's level runs from 0 to 1: it shows as such, without a
// percent sign.
TEST_F(ProgrammerEditorsTest, TheColourEffectsLevelShowsWithoutAPercentSign)
{
    const auto shipped =
        juce::File(BuildPaths::dataFolder).getChildFile("Macros/Colour/Dimmer and Colour.py");
    scripts.write("/Colour/Dimmer and Colour.py", shipped.loadFileAsString());
    open();
    select({3});
    recorder().addEffect("/Colour/Dimmer and Colour.py");
    const auto& widgets = panel().getFxStrip().getParameters();
    ASSERT_GE(widgets.size(), 2u);
    auto* level = dynamic_cast<FxSlider*>(widgets[1].get());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->slider->getTextFromValue(level->slider->getValue()), "1.000");
}

// `2 @ 50` on a head with a fine dimmer channel, then a three-step drag on the
// position pad: the drag moves the head and nothing else. Both dimmer channels keep
// the level on the wire and in the look, and their editors show what goes out.
TEST_F(ProgrammerEditorsTest, APadDragAfterATypedLevelMovesOnlyTheHead)
{
    sendToTheWire();
    auto& programmer = open();
    select({2}); // the 16-bit Spot: pan 20, pan fine 21, tilt 22, tilt fine 23, dimmer 26, dimmer fine 27
    // As the command line's `@ 50`: half of 255 into every dimmer channel of the head,
    // stored in one go, and the editors catch up with the look.
    std::vector<AttributeProxy*> dimmers;
    for (const auto& attribute : panel().getAttributePanel().getFixtureProxies()[0]->attributes)
        if (auto* simple = dynamic_cast<SimpleProxy*>(attribute.get());
            simple != nullptr && simple->category == 7)
        {
            programmer.getLayer()->setChannelVal(0, (unsigned)(20 + simple->channelOffset), 127);
            dimmers.push_back(simple);
        }
    ASSERT_EQ(dimmers.size(), 2u);
    ASSERT_TRUE(panel().getAttributePanel().catchUpWithLook(programmer.attributesChanged(dimmers)));
    ASSERT_TRUE(dmx.waitForChannel(28, 127)); // dimmer fine
    ASSERT_EQ(dmx.last[26], 127);
    auto& dimmerFine = editor<SimpleEditor>("Dimmer fine");
    const auto fineShown = shown(dimmerFine);

    auto& pad = editor<PanTiltEditor>("Position").getPad();
    PeerMouse mouse(pad);
    mouse.down({10, 10});
    const juce::Point<int> path[] = {{30, 20}, {50, 30}, {70, 40}};
    for (const auto at : path)
        mouse.drag(at);
    mouse.up({70, 40});
    pump();

    ASSERT_NE(pad.getPan(), 32768); // the drag moved the head
    // The frame that carries the drag's last position: tilt fine is the last byte it
    // writes (a slow machine sends it well after the release).
    ASSERT_TRUE(dmx.waitForChannel(24, pad.getTilt() & 0xff));
    const auto out = onTheWire();
    EXPECT_EQ(out[20] * 256 + out[21], pad.getPan());
    EXPECT_EQ(out[22] * 256 + out[23], pad.getTilt());
    EXPECT_EQ(out[26], 127);
    EXPECT_EQ(out[27], 127);
    EXPECT_EQ(shown(dimmerFine), fineShown);

    const auto tweaks = stored();
    ASSERT_EQ(tweaks.size(), 1u);
    const std::map<int, int> look(tweaks[0].begin(), tweaks[0].end());
    const std::map<int, int> expected = {{-1, 127},    {7, 127},     {0, out[20]},
                                         {1, out[21]}, {2, out[22]}, {3, out[23]}};
    EXPECT_EQ(look, expected);
}

// A click on the hue strip's own marker, a pixel off its middle: the hue moves a hair
// and the grey it shows stays grey. Nothing changed: the wire, the look, the row and
// the save button stay as they were, and closing asks nothing.
TEST_F(ProgrammerEditorsTest, AClickOnTheColourMarkerThatChangesNothingMarksNothing)
{
    LookModel look = this->look();
    values(look, group({3}, false), {{1, 100}, {2, 100}, {3, 100}});
    sendToTheWire();
    open(look.id);
    select({3}); // the RGB par: red 41, green 42, blue 43
    auto& colour = editor<ColourEditor>("RGB");
    pump();
    ASSERT_TRUE(dmx.waitForChannel(42, 100));
    const auto row = actionText();
    const auto before = stored();
    ASSERT_FALSE(recorder().saveBtn->isEnabled());
    ASSERT_FALSE(panel().isModified());

    auto* hue = colour.getPicker().getHueSelector();
    ASSERT_NE(hue, nullptr);
    auto* marker = hue->getChildComponent(0);
    PeerMouse(*hue).click(hue->getLocalPoint(marker, marker->getLocalBounds().getCentre()) +
                          juce::Point<int>(0, 1));
    pump();

    const auto out = onTheWire();
    for (int channel : {41, 42, 43})
        EXPECT_EQ(out[(size_t)channel], 100) << channel;
    EXPECT_EQ(shown(colour), "100,100,100");
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(actionText(), row);
    EXPECT_FALSE(recorder().saveBtn->isEnabled());
    EXPECT_FALSE(panel().isModified());

    const auto asked = prompts.count();
    ProgrammerWindow::current()->closeButtonPressed();
    EXPECT_EQ(prompts.count(), asked);
    EXPECT_EQ(ProgrammerWindow::current(), nullptr);
}

// After reset the editors show what goes out while another layer drives the head (a
// cuelist underneath at full, the colour wheel on a colour), as they do when the
// device is selected again: not the library defaults the programmer no longer sends.
TEST_F(ProgrammerEditorsTest, AfterResetTheEditorsShowWhatOtherLayersSend)
{
    DmxEngineLayer underneath(engine);
    {
        const juce::ScopedLock sl(engineCritSect);
        underneath.inactive = false;
    }
    underneath.setChannelVal(0, 4, 255); // the Spot's dimmer
    underneath.setChannelVal(0, 5, 60);  // its colour wheel, past the open slot
    engine->addLayer(&underneath);

    open();
    select({1});
    editor<SimpleEditor>("Focus").getSlider().setValue(30, juce::sendNotificationSync);
    ASSERT_EQ(stored().size(), 1u);
    prompts.queueAnswer(0); // "Reset"
    recorder().buttonClicked(recorder().clearBtn);
    pump();
    const auto dimmerAfterReset = shown(editor("Dimmer"));
    const auto wheelAfterReset = shown(editor("Colour wheel"));

    EXPECT_EQ(output(4), 255);
    select({2});
    select({1});
    EXPECT_EQ(dimmerAfterReset, "100%");
    EXPECT_EQ(shown(editor("Dimmer")), "100%");
    EXPECT_EQ(wheelAfterReset, shown(editor("Colour wheel")));
    EXPECT_EQ(output(9), 128); // the focus the reset took away

    engine->removeLayer(&underneath);
}

// An Encoder Wing step towards the end a level already stands at moves nothing on
// stage, and nothing is recorded: the dimmer at 0 stepped down, the shutter at 255
// stepped up, the colour wheel at 0 stepped down. A step that moves (the gobo
// wheel) is stored as before, alone.
TEST_F(ProgrammerWingTest, AStepThatMovesNothingRecordsNothing)
{
    sendToTheWire();
    open();
    select({1});
    ASSERT_TRUE(wingShows({"Dimmer: 0", "Pan: 128", "Tilt: 128"}));
    turn(0, false); // dimmer at 0, down
    pageUp(4);
    ASSERT_TRUE(wingShows({"Shutter: 255", "Colour wheel: 0", "Gobo wheel: 0"}));
    turn(0, true);  // shutter at 255, up
    turn(1, false); // colour wheel at 0, down
    // The wing's packets are taken in order: once this step is on the wire and stored,
    // the ones before it have been handled.
    turn(2, true);                         // gobo wheel
    ASSERT_TRUE(dmx.waitForChannel(7, 5)); // the wire's channels count from 1
    EXPECT_TRUE(eventually(
        [&]
        {
            pump();
            return !stored().empty();
        }));
    EXPECT_EQ(stored(), (std::vector<Pairs>{{{6, 5}}}));
    const auto out = onTheWire();
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(out[3], 255);
    EXPECT_EQ(out[5], 0);
}

// A double click into a level or colour field, then typing: the typed value
// replaces the field's text and is taken; text that is no value is refused, the level
// stays and the console says so. The double click comes through the window as the
// display gives it; the keys go to the field that has them.
TEST_F(ProgrammerEditorsTest, ADoubleClickedFieldTakesTheTypedValueOrRefusesIt)
{
    // The program's look and feel, which makes every slider's typing box; deleted
    // after the window that uses it.
    loadLookAndFeel();
    struct WindowThenLook
    {
        ProgrammerEditorsTest& test;
        ~WindowThenLook()
        {
            test.TearDownProgrammer();
            deleteLookAndFeel();
        }
    } closing{*this};
    open();
    auto* window = ProgrammerWindow::current();
    window->setVisible(true);
    ASSERT_NE(window->getPeer(), nullptr);

    struct Row
    {
        const char* what;
        unsigned device;
        bool colour; // the par's red slider, else the device's dimmer
        const char* typed;
        int channel, level; // what goes out afterwards
        bool refused;
    };
    const Row rows[] = {
        {"dimmer, a number", 4, false, "75", 60, 191, false},
        {"dimmer, a percentage", 4, false, "60%", 60, 153, false},
        {"dimmer, no value", 4, false, "7x", 60, 153, true},
        {"red, a number", 3, true, "200", 41, 200, false},
        {"red, with its name", 3, true, "Red:120", 41, 120, false},
        {"red, the blue field's name", 3, true, "Blue:90", 41, 120, true},
        {"red, no value", 3, true, "abc", 41, 120, true},
    };
    juce::int64 time = juce::Time::currentTimeMillis();
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.what);
        select({r.device});
        pump();
        juce::Slider* slider = nullptr;
        if (r.colour)
            slider = editor<ColourEditor>("RGB").getPicker().getSlider(0);
        else
            slider = &editor<SimpleEditor>("Dimmer").getSlider();
        ASSERT_TRUE(slider->isShowing());
        takePendingConsoleText();

        // Two presses and releases 60 ms apart at the middle of the field.
        auto* peer = window->getPeer();
        const auto at =
            peer->getComponent().getLocalPoint(slider, slider->getLocalBounds().getCentre()).toFloat();
        const auto left = juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
        for (auto mods : {left, juce::ModifierKeys(), left, juce::ModifierKeys()})
        {
            juce::ModifierKeys::currentModifiers = mods;
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                   juce::MouseInputSource::defaultPressure,
                                   juce::MouseInputSource::defaultOrientation, time += 30);
        }
        time += 1000; // the next row's clicks are no part of this double click
        juce::TextEditor* field = nullptr;
        for (auto* child : slider->getChildren())
            if (auto* box = dynamic_cast<juce::Label*>(child))
                field = box->getCurrentTextEditor();
        ASSERT_NE(field, nullptr);
        const auto selected = field->getHighlightedRegion();
        EXPECT_EQ(selected.getLength(), field->getTotalNumChars())
            << field->getText() << " " << selected.getStart() << "-" << selected.getEnd();

        for (const auto c : juce::String(r.typed))
            field->keyPressed(juce::KeyPress(0, {}, c));
        EXPECT_EQ(field->getText(), r.typed);
        field->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        pump();
        EXPECT_EQ(output(r.channel), r.level);
        const auto console = takePendingConsoleText();
        EXPECT_EQ(console.contains("is not a value"), r.refused) << console;
    }
}
