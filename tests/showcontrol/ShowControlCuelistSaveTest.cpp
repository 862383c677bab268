#include "showcontrol/ShowControlTestSupport.h"

#include "engine/EngineLocks.h"

#include <functional>

// A save of the cuelist a fader plays, or of a look in it, hands the fader's layer
// the new cues where it stands: a running cuelist runs on, one at rest starts from its
// first cue when the fader goes up. Cuelist: dimmer 1 at 120, then at 200, each cue
// 1 s with no fades; at 24 frames per second cue 2 loads on frame 26 after the start.
TEST_F(ShowControlShowTest, ASaveOfAFadersCuelistLeavesItPlaying)
{
    struct Writer
    {
        const char* what;
        std::function<void(int list, int secondLook)> save;
    };
    const Writer writers[] = {
        {"cuelist saved", [&](int list, int) { window->cuelistSaved(list); }},
        {"look of cue 2 saved", [&](int, int look) { window->lookSaved(look, false); }},
    };
    for (const auto& writer : writers)
        for (const bool up : {true, false})
        {
            SCOPED_TRACE(juce::String(writer.what) + (up ? ", fader up" : ", fader down"));
            const int second = lookOf(1, 200);
            const int list = cuelistOf({lookOf(1, 120), second}, 1.0f);
            const int row = cell(0, -1, list, false);
            open();
            auto& f = fader(0);
            if (up)
            {
                f.setValue(255, juce::sendNotificationSync);
                EXPECT_EQ(out(0, 10), 120);
            }
            writer.save(list, second);
            if (up)
            {
                const juce::ScopedLock sl(engineCritSect);
                EXPECT_EQ(panel().getFaders().layerOf(&f)->cuelistState, cuelistRunning);
            }
            else
            {
                f.setValue(255, juce::sendNotificationSync);
                EXPECT_EQ(out(0, 10), 120) << "cue 1 on the way up";
            }
            EXPECT_EQ(out(0, 16), 200) << "cue 2 by the clock";

            delete window;
            window = nullptr;
            ShowControlModel(row).deleteShowControl();
        }
}

// A save that empties the cuelist a button plays leaves its light on stage as it was
// loaded and the button lit; a press then fades it out over the cue's Out (1 s) as a
// Stop does, never cutting it, and the button goes dark once the light is out.
// Frame n after the press reads t = (n - 1) * 41.666 ms of the fade: 110 * 256 =
// 28160 falls by 28160 t / 1000: n = 2: 26987 -> 105;  n = 13: 14080 -> 55.
TEST_F(ShowControlShowTest, AButtonWhoseCuelistASaveEmptiedFadesAtItsPress)
{
    const int list = cuelistOf({lookOf(1, 110)}, 600.0f);
    CueModel cue = CuelistModel(list).getCues().front();
    cue.setFloatField("FadeOutTime", 1.0f);
    cell(0, -1, list);
    open();
    click(button(0));
    ASSERT_EQ(out(0), 110);

    cue.deleteCue();
    window->cuelistSaved(list);
    EXPECT_EQ(out(0, 24), 110);
    panel().getButtons().checkCells();
    EXPECT_TRUE(button(0).getToggleState());

    click(button(0));
    EXPECT_EQ(out(0, 2), 105);
    EXPECT_EQ(out(0, 11), 55);
    panel().getButtons().checkCells();
    EXPECT_TRUE(button(0).getToggleState()) << "lit while its light fades";
    EXPECT_EQ(out(0, 13), 0);
    panel().getButtons().checkCells();
    EXPECT_FALSE(button(0).getToggleState());
}
