#pragma once

#include "database/CueModel.h"
#include "database/CuelistModel.h"
#include "rendering/RenderTestSupport.h"
#include "support/Eventually.h"

#include <chrono>
#include <thread>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes bytesOf(const juce::MemoryBlock& block)
{
    const auto* p = static_cast<const uint8_t*>(block.getData());
    return {p, p + block.getSize()};
}

// Bytes written as hex, such as a record worked out apart from the program: time
// (little-endian), channel values, CRC-16/XMODEM.
inline Bytes hex(const char* text)
{
    juce::MemoryBlock block;
    block.loadFromHexString(text);
    return bytesOf(block);
}

// A show for standalone rendering: dimmers patched where a test wants them, and
// cuelists of dimmer cues with their times in seconds.
class Mk2Test : public RenderTest
{
protected:
    struct CueSpec
    {
        int level;
        float in, hold, out;
        juce::String keyTrigger = {}; // "code:modifiers" when the cue waits for a key
    };

    // Every cue sets the dimmers of devices to level.
    CuelistModel cuelistOf(const std::vector<CueSpec>& specs, const std::vector<unsigned>& devices,
                           const juce::String& name = "Show")
    {
        CuelistModel cuelist;
        EXPECT_TRUE(cuelist.createCuelist(name, "", -1));
        const int g = devices.empty() ? 0 : group(devices);
        for (const auto& spec : specs)
        {
            LookModel l = look();
            if (g != 0)
                values(l, g, {{-1, spec.level}});
            CueModel cue;
            EXPECT_TRUE(cue.createCue(cuelist.id, l.id));
            EXPECT_TRUE(cuelist.moveCue(cue.id, 9999999));
            cue.setFloatField("FadeInTime", spec.in);
            cue.setFloatField("HoldTime", spec.hold);
            cue.setFloatField("FadeOutTime", spec.out);
            if (spec.keyTrigger.isNotEmpty())
                EXPECT_TRUE(cue.addTrigger(1, spec.keyTrigger));
        }
        return cuelist;
    }
};
