#include "showcontrol/ShowControlTestSupport.h"

namespace
{
class ShowControlLongPressTest : public ShowControlWireTest
{
protected:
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
};
} // namespace

// A long press in edit mode on a lit cell, a look (whatever its fade-out, overriding
// or not) or a running cuelist, takes its light off the wire on the very next frame;
// the release that follows puts nothing back.
TEST_F(ShowControlLongPressTest, ALongPressOnAPlayingCellCutsItsOutputAtOnce)
{
    struct Case
    {
        const char* what;
        int overrideMode;
        float fadeOut;
        int cues = 0; // of a cuelist of 191, each holding a minute; 0: a look
    };
    for (const Case& c : {Case{"plain", 0, 0.0f}, Case{"override", 1, 0.0f}, Case{"with fade-out", 0, 3.0f},
                          Case{"cuelist", 0, 0.0f, 2}})
    {
        SCOPED_TRACE(c.what);
        const int look = lookOf(1, 191);
        ShowControlModel row(c.cues == 0
                                 ? cell(0, look, -1)
                                 : cell(0, -1, cuelistOf(std::vector<int>((size_t)c.cues, look), 60.0f)));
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
