#include "showcontrol/ShowControlTestSupport.h"

#include "engine/EngineTestSupport.h"

namespace
{
// The show-control window on an engine whose thread sends every frame as Art-Net to a
// listener on 127.0.0.1; the engine's clock lets one frame through at a time. Dimmer 1
// is engine channel 0.
class ShowControlLongPressTest : public ShowControlShowTest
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

    // Lets the engine send one more frame; channel 0 as the wire carries it.
    int nextDimmer()
    {
        clock->allow(1);
        const auto packet = listener.receive();
        if (packet.size() != 530)
        {
            ADD_FAILURE() << "no Art-Net packet";
            return -1;
        }
        return packet[18];
    }

    static juce::MouseEvent leftButton(juce::Component& c, bool down)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), centre,
                                down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(), 1.0f,
                                0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, centre, now, 1, false);
    }

    // Holds the left button down on the cell in edit mode until its long press has
    // acted (the cell goes dark). The press is handed to the cell itself, not through
    // the display, so no pointer of the display's can let go of it; should anything
    // still release the button before it acted, it is pressed again.
    bool longPress(ShowControlButton& cell)
    {
        for (int i = 0; i < 2000 && cell.getToggleState(); ++i)
        {
            if (!cell.isDown())
                cell.mouseDown(leftButton(cell, true));
            pumpMessages(5);
        }
        return !cell.getToggleState();
    }

    LoopbackListener listener;
    std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
    DmxEngine wire{clock};
};
} // namespace

// A long press in edit mode on a lit look cell takes its light off the wire on the
// very next frame, whatever fade-out the cell has and whether it overrides or not,
// and the release that follows puts nothing back.
TEST_F(ShowControlLongPressTest, ALongPressOnAPlayingLookCutsItsOutputAtOnce)
{
    struct Case
    {
        const char* what;
        int overrideMode;
        float fadeOut;
    };
    for (const Case& c : {Case{"plain", 0, 0.0f}, Case{"override", 1, 0.0f}, Case{"with fade-out", 0, 3.0f}})
    {
        SCOPED_TRACE(c.what);
        ShowControlModel row(cell(0, lookOf(1, 191), -1));
        row.setIntField("Override", c.overrideMode);
        row.setFloatField("FadeOut", c.fadeOut);
        openOnWire();
        auto& cell0 = button(0);

        click(cell0);
        ASSERT_TRUE(cell0.getToggleState());
        int level = -1;
        for (int i = 0; i < 10 && level != 191; ++i)
            level = nextDimmer();
        ASSERT_EQ(level, 191);

        panel().setEditMode(true);
        ASSERT_TRUE(longPress(cell0));
        EXPECT_EQ(nextDimmer(), 0);
        cell0.mouseUp(leftButton(cell0, false));
        pumpMessages(50);
        EXPECT_EQ(nextDimmer(), 0);
        EXPECT_TRUE(cell0.isBound()); // bound again, ready to play

        delete window;
        window = nullptr;
        row.deleteShowControl();
        EXPECT_EQ(nextDimmer(), 0);
    }
}
