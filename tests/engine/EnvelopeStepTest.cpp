#include "EngineTestSupport.h"

#include <gtest/gtest.h>

// The frame step's reading of envelopes, worked by hand from the fade arithmetic:
// rising start + (target - start) * t / in, falling target - (target - start) *
// (t - in - hold) / out, each quotient truncated towards zero, on the 16-bit scale.
// A frame at 24 frames per second is 41666 us; a step writes the value at the
// elapsed time it starts with.

// Quotients that are whole numbers, where a fade fraction taken as a floating
// point number comes out a hair short (1 / 49 * 12544 = 255.99999999999997).
TEST(EnvelopeStep, WholeQuotientsLandExactlyInBothDirections)
{
    struct Case
    {
        const char* what;
        uint8_t coarseDefault;
        uint8_t coarse; // target; fine target 0
        int inMs, outMs;
        unsigned long long startUs;
        uint8_t wantCoarse, wantFine;
    };
    const Case cases[] = {
        // 0 -> 12544 over 49 ms, t = 1: 12544 * 1 / 49 = 256.
        {"rising", 0, 49, 49, 0, 1000, 1, 0},
        // 12544 -> 0 over 49 ms, t = 1: 12544 - 12544 * 1 / 49 = 12288.
        {"rising downwards", 49, 0, 49, 0, 1000, 48, 0},
        // 3328 back to 0 over 26 ms, t = 15: 3328 - 3328 * 15 / 26 = 3328 - 1920 = 1408.
        {"falling", 0, 13, 0, 26, 15000, 5, 128},
        // 0 -> 65280 over 7 ms, t = 3: 65280 * 3 / 7 = 27977.14 -> 27977 = 109 * 256 + 73.
        {"not whole", 0, 255, 7, 0, 3000, 109, 73},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ChannelTables t;
        t.defaultValue[20] = c.coarseDefault;
        PlayingLayer p(t);
        p.layer.channelEnvelope16b(20, 21, c.coarse, 0, c.inMs, 0, c.outMs, c.startUs);
        p.layer.tick(false);
        EXPECT_EQ(p.layer.values[20], c.wantCoarse);
        EXPECT_EQ(p.layer.values[21], c.wantFine);
    }
}

// Envelopes of several timings in one list, interleaved, two of them on one
// channel (the second put in beside the first, so that it adds to it rather than
// taking the channel over), and two put into the list from outside mid-fade: one
// with a timing of its own, one frozen with the same timing and time as its
// neighbours.
TEST(EnvelopeStep, MixedTimingsAndEnvelopesAddedFromOutside)
{
    PlayingLayer p;
    auto& layer = p.layer;
    layer.channelEnvelope8b(1, 200, 1000, 0, 0, 0); // A: 0 -> 51200 over 1000 ms
    layer.channelEnvelope8b(2, 100, 300, 0, 0, 0);  // B: 0 -> 25600 over 300 ms
    DmxEnvelope c = layer.envelopes.at(0);          // C: 0 -> 12800 with A's timing, adds to A
    c.targetValue = 50 * 256;
    layer.envelopes.push_back(c);
    layer.tick(false); // t = 0 for all

    DmxEnvelope d; // 16-bit, 0 -> 65535 over 3000 ms, 1000 ms in
    d.channel = 3;
    d.fineChannel = 4;
    d.targetValue = 0xffff;
    d.fadeInMs = 3000;
    d.elapsedUs = 1000000;
    DmxEnvelope e = layer.envelopes.at(0); // A's timing and time, frozen, on channel 5
    e.channel = 5;
    e.startValue = 0;
    e.targetValue = 0x8000;
    e.frozen = true;
    layer.envelopes.insert(layer.envelopes.begin() + 1, e);
    layer.envelopes.push_back(d);

    layer.tick(false);              // t = 41, D at 1000
    EXPECT_EQ(layer.values[1], 10); // A 51200 * 41 / 1000 = 2099, C 12800 * 41 / 1000 = 524: 2623
    EXPECT_EQ(layer.values[2], 13); // 25600 * 41 / 300 = 3498
    EXPECT_EQ(layer.values[3], 85); // 65535 * 1000 / 3000 = 21845 = 85 * 256 + 85
    EXPECT_EQ(layer.values[4], 85);
    EXPECT_EQ(layer.values[5], 5); // 32768 * 41 / 1000 = 1343
    EXPECT_TRUE(layer.isChannelActive(4));
    EXPECT_TRUE(layer.isChannelActive(5));

    layer.tick(false);              // t = 83, D at 1041, E still at 41
    EXPECT_EQ(layer.values[1], 20); // 4249 + 1062 = 5311
    EXPECT_EQ(layer.values[2], 27); // 25600 * 83 / 300 = 7082
    EXPECT_EQ(layer.values[3], 88); // 65535 * 1041 / 3000 = 22740 = 88 * 256 + 212
    EXPECT_EQ(layer.values[4], 212);
    EXPECT_EQ(layer.values[5], 5);
}

// Values written from outside beyond the 16-bit scale take the envelope's own
// arithmetic, clamped as it is written; the other envelopes of the list keep theirs.
TEST(EnvelopeStep, ValuesBeyondTheScaleAreClampedWhenWritten)
{
    PlayingLayer p;
    auto& layer = p.layer;
    layer.channelEnvelope8b(1, 200, 1000, 0, 0, 0); // 0 -> 51200 over 1000 ms
    DmxEnvelope over;                               // 0 -> 0x20000 over 1000 ms, 500 ms in
    over.channel = 2;
    over.targetValue = 0x20000;
    over.fadeInMs = 1000;
    over.elapsedUs = 500000;
    DmxEnvelope under = over; // -65536 -> 65536, 750 ms in
    under.channel = 3;
    under.startValue = -65536;
    under.targetValue = 65536;
    under.elapsedUs = 750000;
    layer.envelopes.push_back(over);
    layer.envelopes.push_back(under);

    layer.tick(false);
    EXPECT_EQ(layer.values[1], 0);
    EXPECT_EQ(layer.values[2], 255); // 131072 * 500 / 1000 = 65536, clamped to 65535
    EXPECT_EQ(layer.values[3], 128); // -65536 + 131072 * 750 / 1000 = 32768

    layer.tick(false);
    EXPECT_EQ(layer.values[1], 8);   // 51200 * 41 / 1000 = 2099
    EXPECT_EQ(layer.values[2], 255); // 131072 * 541 / 1000 = 70909
    EXPECT_EQ(layer.values[3], 148); // -65536 + 131072 * 791 / 1000 = 38141
}

// A cue over 40 consecutive channels cross-fading into the next, each channel with
// values of its own: the step takes such channels several at a time, and each must
// come out as the fade arithmetic has it for that channel alone.
TEST(EnvelopeStep, CrossFadeOverConsecutiveChannelsKeepsEveryChannelApart)
{
    PlayingLayer p;
    auto& layer = p.layer;
    const auto oldValue = [](int ch) { return 6 * ch + 7; };
    const auto newValue = [](int ch) { return 250 - 5 * ch; };
    for (int ch = 0; ch < 40; ++ch)
        layer.channelEnvelope8b((unsigned)ch, (unsigned char)oldValue(ch), 0, 0, 5000, 0);
    for (int ch = 0; ch < 40; ++ch) // the old cue now fades out over 1000 ms
        layer.channelEnvelope8b((unsigned)ch, (unsigned char)newValue(ch), 1000, 0, 0, 0);

    for (int frame = 0; frame < 3; ++frame)
    {
        layer.tick(false);
        const int64_t t = frame * 41666 / 1000; // 0, 41, 83 ms
        for (int ch = 0; ch < 40; ++ch)
        {
            SCOPED_TRACE(testing::Message() << "frame " << frame << " channel " << ch);
            const int64_t a = oldValue(ch) * 256, b = newValue(ch) * 256;
            // The old envelope falls from a over 1000 ms; the new one rises to b and
            // adds its change from 0.
            const int64_t sum = (a - a * t / 1000) + b * t / 1000;
            EXPECT_EQ(layer.values[(size_t)ch], sum / 256);
        }
        // Channel 39 (old 241, new 55) by hand: at 41 ms 61696 - 2529 + 577 = 59744, at
        // 83 ms 61696 - 5120 + 1168 = 57744.
        if (frame == 1)
            EXPECT_EQ(layer.values[39], 233);
        if (frame == 2)
            EXPECT_EQ(layer.values[39], 225);
    }
}
