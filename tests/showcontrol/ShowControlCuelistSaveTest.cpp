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
