#pragma once

#include "database/CueModel.h"
#include "database/CuelistModel.h"
#include "database/ShowControlModel.h"
#include "engine/DmxEngine.h"
#include "engine/EngineTestSupport.h"
#include "rendering/RenderTestSupport.h"
#include "showcontrol/FeedbackSink.h"
#include "showcontrol/ShowControlWindow.h"

#include <gtest/gtest.h>

// Records what the window sends its peers: "address value" and "address text" lines,
// and MIDI messages as their bytes.
class RecordingFeedback : public FeedbackSink
{
public:
    void sendFloat(const juce::String& address, float value, const juce::String& label) override
    {
        sent.add(address + " " + juce::String(value));
        if (label.isNotEmpty())
            sent.add(address + "/label " + label);
    }
    void sendWithPercentLabel(const juce::String& address, float value, int) override
    {
        sent.add(address + " " + juce::String(value));
    }
    void sendString(const juce::String& address, const juce::String& text) override
    {
        sent.add(address + " '" + text + "'");
    }
    void sendMidi(const juce::MidiMessage& message) override
    {
        juce::String bytes;
        for (int i = 0; i < message.getRawDataSize(); ++i)
            bytes << (i > 0 ? " " : "") << (int)message.getRawData()[i];
        midi.add(bytes);
    }
    juce::StringArray sent, midi;
};

// A show with two dimmers (devices 1 and 2 on engine channels 0 and 1) played by an
// engine of the test's own, whose frames the test steps. The window plays on it.
class ShowControlShowTest : public RenderTest
{
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        patch(dimmer8, 0, 0, 1);
        patch(dimmer8, 0, 1, 2);
        patched();
        stage.setChannelTables(FixtureProxyFactory::getInstance()->computeTables());
        stage.setFixturesReady(true);
        dimmers = group({1, 2});
    }
    void TearDown() override
    {
        delete window;
        window = nullptr;
        RenderTest::TearDown();
    }

    ShowControlWindow& open()
    {
        window = new ShowControlWindow(&stage, &feedback);
        window->setSize(1400, 900);
        return *window;
    }
    ShowControlPanel& panel() { return window->getPanel(); }

    // A look of one dimmer (device 1 or 2) at the level.
    int lookOf(int device, int level)
    {
        LookModel l = look();
        values(l, group({(unsigned)device}), {{-1, level}});
        return l.id;
    }
    // A cuelist of one cue per look, the last ending the list.
    int cuelistOf(const std::vector<int>& looks, float hold)
    {
        CuelistModel list;
        EXPECT_TRUE(list.createCuelist("Chase", "", -1));
        for (int l : looks)
        {
            CueModel cue;
            EXPECT_TRUE(cue.createCue(list.id, l));
            EXPECT_TRUE(list.moveCue(cue.id, 9999999));
            cue.setFloatField("FadeInTime", 0.0f);
            cue.setFloatField("FadeOutTime", 0.0f);
            cue.setFloatField("HoldTime", hold);
        }
        return list.id;
    }
    // A cell row: a button (or fader) at the position playing the look or cuelist.
    int cell(int position, int lookId, int cuelistId, bool button = true)
    {
        ShowControlModel row;
        EXPECT_TRUE(row.createShowControl(lookId, cuelistId));
        row.setIntField("PositionInGrid", position);
        row.setIntField("IsButton", button ? 1 : 0);
        return row.id;
    }

    // The output of engine channel c after n more frames.
    int out(int c, int frames = 2)
    {
        for (int i = 0; i < frames; ++i)
            stage.stepFrame();
        return stage.getOutFrame()[(size_t)c];
    }

    ShowControlButton& button(int index) { return *panel().getButtons().getButtons()[(size_t)index]; }
    ShowControlSlider& fader(int index) { return *panel().getFaders().getFaders()[(size_t)index]; }
    SnapshotButton& snapshotCell(int index) { return *panel().getSnapshots().getCells()[(size_t)index]; }

    // A left click as the mouse gives it, in play mode: the press acts at once.
    void click(juce::Component& c)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::MouseEvent down(source, centre, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f,
                                    0.0f, 0.0f, &c, &c, juce::Time::getCurrentTime(), centre,
                                    juce::Time::getCurrentTime(), 1, false);
        c.mouseDown(down);
        const juce::MouseEvent up(source, centre, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                                  juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 1,
                                  false);
        c.mouseUp(up);
    }

    DmxEngine stage;
    RecordingFeedback feedback;
    ShowControlWindow* window = nullptr;
    int dimmers = 0;
};

// The show-control window on an engine whose thread sends every frame as Art-Net to a
// listener on 127.0.0.1; the engine's clock lets one frame through at a time. Dimmers
// 1 and 2 are engine channels 0 and 1.
class ShowControlWireTest : public ShowControlShowTest
{
protected:
    void SetUp() override
    {
        ShowControlShowTest::SetUp();
        ASSERT_TRUE(listener.isBound());
        wire.setChannelTables(FixtureProxyFactory::getInstance()->computeTables());
        wire.setFixturesReady(true);
        wire.openOutputs({"1|ARTNET|1|" + juce::String(listener.port()) + "|127.0.0.1|0|0"}, {});
        wire.startThread();
        ASSERT_FALSE(listener.receive().empty()); // the first frame leaves at once
    }
    void TearDown() override
    {
        delete window;
        window = nullptr;
        wire.stopThread(5000);
        ShowControlShowTest::TearDown();
    }

    ShowControlWindow& openOnWire()
    {
        window = new ShowControlWindow(&wire, &feedback);
        window->setSize(1400, 900);
        return *window;
    }

    // Lets the engine send one more frame and reads it off the wire: the first
    // channels, from engine channel 0.
    std::vector<int> nextFrame(int channels = 2)
    {
        clock->allow(1);
        const auto packet = listener.receive();
        if (packet.size() != 530)
        {
            ADD_FAILURE() << "no Art-Net packet";
            return std::vector<int>((size_t)channels, -1);
        }
        return std::vector<int>(packet.begin() + 18, packet.begin() + 18 + channels);
    }
    // Engine channel 0 of the next frame.
    int nextDimmer() { return nextFrame(1)[0]; }

    LoopbackListener listener;
    std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
    DmxEngine wire{clock};
};
