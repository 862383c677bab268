#include "database/TalvoDatabase.h"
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
#include "rendering/RenderTestSupport.h"
#include "support/Eventually.h"
#include "support/MouseEvents.h"
#include "support/ShellTestSupport.h"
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
        if (auto* window = ProgrammerWindow::current())
        {
            if (window->getPanel().isModified())
                prompts.queueAnswer(window->getPanel().getLookId() == -1 ? 2 : 1);
            delete window;
        }
        delete DevicesWindow::current();
        DevicesWindow::deleteHighlightLayer();
        RenderTest::TearDown();
    }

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

    TempShellHome home;
    DevicesWindow* devices = nullptr;
};
} // namespace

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
}

// The shipped colour effect's level runs from 0 to 1: it shows as such, without a
// percent sign.
TEST_F(ProgrammerEditorsTest, TheColourEffectsLevelShowsWithoutAPercentSign)
{
    const auto shipped = juce::File(OMBRA_DATA_DIR).getChildFile("Macros/Colour/Dimmer and Colour.py");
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
