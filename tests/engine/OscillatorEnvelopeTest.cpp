/*
 * Checks the wave tables, oscillators and envelopes against exact, hand-computed numbers. A
 * PlayingLayer is stepped with tick(false), one frame of 41666 microseconds at 24 frames per
 * second. An oscillator's position runs through a period of 2000000, which is 2000 table entries
 * of 1000 positions, and grows by its step. An envelope derives its value from the elapsed time,
 * on a 16-bit scale where an 8-bit value counts 256-fold.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(WaveTables, ShapeOfEachWaveform)
{
    const auto& t = WaveTables::get();
    EXPECT_EQ(t.sine[0], 0);
    EXPECT_EQ(t.sine[1999], 0);
    EXPECT_GT(t.sine[500], 32760);
    EXPECT_LT(t.sine[1500], -32760);
    EXPECT_EQ(t.square[999], 32767);
    // The low end is -32767 and not -32768, so a negated entry still fits 16 bits; sawDown is the
    // exact negative of sawUp.
    EXPECT_EQ(t.square[1000], -32767);
    EXPECT_EQ(t.triangle[0], 0);
    EXPECT_EQ(t.triangle[500], 32767);
    EXPECT_EQ(t.triangle[1500], -32767);
    EXPECT_EQ(t.triangle[250], 16383); // 32767 * 250 / 500 = 16383.5, truncated
    EXPECT_EQ(t.sawUp[999], 32734);    // 32767 * 999 / 1000 = 32734.233
    EXPECT_EQ(t.sawUp[1000], -32767);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(t.sawDown[(size_t)i], -t.sawUp[(size_t)i]);
    // The addresses are compared because the lookup returns the table itself; 9 ends up at
    // sawDown.
    EXPECT_EQ(&WaveTables::forWaveform(9), &t.sawDown);
}

TEST(DmxOscStep, FromRateFrameRateAndSpeeds)
{
    struct Case
    {
        int rate;
        double fps;
        int masterSpeed;
        float layerSpeed;
        int step;
    };
    // The step is 2e9 / (rate * fps), truncated, and only then scaled by master speed / 10000 and
    // the layer speed. For rate 200 at 40000 that is 416666 * 4 = 1666664, where truncating last
    // would give 1666666.
    const Case cases[] = {
        {1000, 24, 10000, 1.0f, 83333},  {200, 24, 40000, 1.0f, 1666664}, {1000, 40, 10000, 1.0f, 50000},
        {1000, 24, 10000, 2.0f, 166666}, {1000, 24, 5000, 1.0f, 41666},   {1000, 24, 10000, 0.5f, 41666},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        // A layer speed of 1 must give the same step as leaving the argument out.
        if (c.layerSpeed == 1.0f)
            EXPECT_EQ(DmxOsc::stepFor(c.rate, c.fps, c.masterSpeed), c.step);
        EXPECT_EQ(DmxOsc::stepFor(c.rate, c.fps, c.masterSpeed, c.layerSpeed), c.step);
    }
    // A period of 1 ms at 1 fps and 400 % stays inside 32 bits and moves nothing.
    EXPECT_EQ(DmxOsc::stepFor(1, 1.0, 40000) % DmxOsc::positionsPerPeriod, 0);
}

TEST(Oscillators, SineSweepsOncePerSecondAroundTheStaticValue)
{
    PlayingLayer p;
    // A static value in the middle lets the wave at full amplitude reach both ends of the 0 to 255
    // range.
    p.layer.setChannelVal(0, 1, 128);
    p.layer.oscChannel(0, 1, oscSine, 1000, 0, 1000, 5000);
    int lowest = 255, highest = 0;
    for (int frame = 0; frame < 24; ++frame)
    {
        p.layer.tick(false);
        const int v = p.layer.getDynamicChannelVal(1);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 255);
    // 24 * 83333 = 1999992, 8 short of a full period, so the position has not wrapped yet.
    EXPECT_EQ(p.layer.oscs.at(1).position, 24 * 83333);
}

TEST(Oscillators, SquareWaveThresholdFromPulseWidth)
{
    struct Case
    {
        unsigned width;
        int pulseWidth, threshold, highBelowEntry;
    };
    // The width is limited to 1 to 9999 and the threshold is a fifth of it, truncated: 20000
    // becomes 9999 and then 1999, 0 becomes 1 and then 0.
    const Case cases[] = {
        {2500, 2500, 500, 500}, {0, 1, 0, 0}, {20000, 9999, 1999, 1999}, {5000, 5000, 1000, 1000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.width);
        DmxOsc osc(oscSquare);
        osc.amplitude = 1000;
        osc.setPulseWidth(c.width);
        EXPECT_EQ(osc.pulseWidth, c.pulseWidth);
        EXPECT_EQ(osc.threshold, c.threshold);
        // With step 0, advance reads the table exactly at the position set by hand.
        osc.step = 0;
        // The last entry below the threshold: for 500 this is position 499000, entry 499, still
        // high. Entry 500 is already low.
        osc.position = c.highBelowEntry * 1000 - 1000;
        // At threshold 0 no entry is high, and the position above would be negative.
        if (c.highBelowEntry > 0)
            EXPECT_EQ(osc.advance(), 32767);
        osc.position = c.highBelowEntry * 1000;
        EXPECT_EQ(osc.advance(), -32767);
    }
}

TEST(Oscillators, OscChannelUpdatesAndPhases)
{
    PlayingLayer p;
    p.layer.oscChannel(0, 3, oscTriangle, 500, 0x8000, 250, 5000);
    DmxOsc& osc = p.layer.oscs.at(3);
    // 0x8000 * 2000 / 0xffff = 1000.015, truncated to 1000 entries of 1000 positions.
    EXPECT_EQ(osc.position, 1000000);
    EXPECT_EQ(osc.rate, 500);
    EXPECT_EQ(osc.step, 166666); // trunc(2e9 / (500 * 24)) = 166666, at master speed 10000

    // Rate 0 keeps the period; the waveform and amplitude change.
    p.layer.oscChannel(0, 3, oscSawUp, 0, 0x8000, 900, 5000);
    EXPECT_EQ(osc.rate, 500);
    EXPECT_EQ(osc.waveform, oscSawUp);
    EXPECT_EQ(osc.amplitude, 900);
    EXPECT_EQ(osc.position, 1000000);

    // A layer phase moves the oscillator by the change since the last setting, so 0 comes first.
    // 0.5 is then a change of 32767, or 999 whole entries: 1000000 + 999000.
    p.layer.setLayerPhase(0.0f);
    p.layer.setLayerPhase(0.5f);
    EXPECT_EQ(osc.position, 1999000);
    EXPECT_EQ(osc.layerPhaseShift, 32767);
    p.layer.setLayerPhase(2.0f); // acts as 1
    EXPECT_EQ(osc.layerPhaseShift, 0xffff);
    // The change from 32767 to 0xffff is 32768, or 1000 entries; 1999000 + 1000000 = 2999000 wraps
    // to 999000.
    EXPECT_EQ(osc.position, 999000);

    // shift(0xffff) = 2000 * 1000 positions, shift(0x8000) = trunc(1000.015) * 1000;
    // 3000000 wraps to 1000000.
    p.layer.restartOscs();
    EXPECT_EQ(osc.position, 1000000);

    // Beyond the output range nothing is created.
    p.layer.oscChannel(8, 0, oscSine, 1000, 0, 100, 5000);
    // Output 8, channel 0 is channel 8 * 512 = 4096, already past the range; only the oscillator
    // on channel 3 exists.
    EXPECT_EQ(p.layer.oscs.size(), 1u);
}

TEST(Oscillators, LayerSpeedScalesStepsUntilTheNextRate)
{
    PlayingLayer p;
    p.layer.oscChannel(0, 1, oscSine, 1000, 0, 100, 5000);
    p.layer.oscChannel(0, 2, oscSine, 1000, 0, 100, 5000);
    p.layer.setLayerSpeed(2.0f);
    EXPECT_EQ(p.layer.oscs.at(1).step, 166666);
    EXPECT_EQ(p.layer.oscs.at(2).step, 166666);
    // Setting the oscillator up again computes its step from the rate alone, so the layer speed of
    // 2 no longer counts for channel 1.
    p.layer.oscChannel(0, 1, oscSine, 1000, 0, 100, 5000);
    EXPECT_EQ(p.layer.oscs.at(1).step, 83333);

    // Running backwards never reads outside the table.
    p.layer.setLayerSpeed(-3.0f);
    for (int i = 0; i < 50; ++i)
        p.layer.tick(false);
    EXPECT_GE(p.layer.oscs.at(2).position, 0);
}

TEST(Oscillators, SixteenBitPairForcesTheFineValue)
{
    PlayingLayer p;
    p.layer.setChannelVal(0, 20, 100);
    p.layer.setChannelVal(0, 21, 77);
    p.layer.oscChannel_16b(0, 20, 21, oscSawUp, 1000, 0, 1000, 5000);
    p.layer.tick(false);
    const auto& osc = p.layer.oscs.at(20);
    EXPECT_EQ(osc.fineChannel, 21);
    // One step of 83333 positions: entry 83, saw up 32767 * 83 / 1000 = 2719 at full
    // amplitude; 2719 = 10 * 256 + 159.
    EXPECT_EQ(p.layer.values[21], 0);
    EXPECT_EQ(p.layer.oscOffsets[21], 159);
    EXPECT_EQ(p.layer.oscOffsets[20], 10);
    EXPECT_TRUE(p.layer.isChannelActive(21));

    // A fine channel past the output range is dropped, not written.
    p.layer.oscChannel_16b(7, 500, 600, oscSine, 1000, 0, 1000, 5000);
    // The coarse channel is 7 * 512 + 500 = 4084 and in range; the fine one would be 7 * 512 + 600
    // = 4184, so the oscillator runs on as an 8-bit one.
    EXPECT_EQ(p.layer.oscs.at(4084).fineChannel, -1);
}

// A look's oscillator and a script's oscillator with the same settings start alike.
TEST(Oscillators, SnapshotEntryAndOscChannelSetUpAlike)
{
    struct Case
    {
        int waveform, rate, phase, amplitude, width;
        int position, step, threshold;
    };
    // step = trunc(2e9 / (rate * 24)); position = trunc(phase * 2000 / 0xffff) * 1000;
    // threshold = width / 5.
    const Case cases[] = {
        {oscTriangle, 500, 0x8000, 250, 2500, 1000000, 166666, 500},
        {oscSquare, 2000, 0x4000, 1000, 7500, 500000, 41666, 1500},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rate);
        PlayingLayer direct, fromLook;
        direct.layer.oscChannel(0, 9, (DmxOscWaveForm)c.waveform, (unsigned)c.rate, (unsigned short)c.phase,
                                (unsigned short)c.amplitude, (unsigned short)c.width);
        fromLook.layer.addSnapshotOsc(
            {9, -1, c.waveform, c.rate, c.phase, (uint16_t)c.amplitude, (uint16_t)c.width});
        for (auto* layer : {&direct.layer, &fromLook.layer})
        {
            const DmxOsc& osc = layer->oscs.at(9);
            EXPECT_EQ(osc.waveform, c.waveform);
            EXPECT_EQ(osc.rate, c.rate);
            EXPECT_EQ(osc.step, c.step);
            // For the square wave 0x4000 * 2000 / 0xffff = 500.007, which gives 500 entries and
            // position 500000.
            EXPECT_EQ(osc.position, c.position);
            EXPECT_EQ(osc.oscPhase, c.phase);
            EXPECT_EQ(osc.amplitude, c.amplitude);
            EXPECT_EQ(osc.pulseWidth, c.width);
            EXPECT_EQ(osc.threshold, c.threshold);
        }
    }
}

TEST(Oscillators, SnapshotEntryReplacesAndLimits)
{
    PlayingLayer p;
    // Settings that all differ from the entry's, so anything left over from this oscillator would
    // show.
    p.layer.oscChannel(0, 5, oscSine, 300, 0x4000, 10, 5000);
    SnapshotOscEntry entry{5, 6, oscSquare, 0, 0x8000, 700, 0};
    p.layer.addSnapshotOsc(entry);
    const auto& osc = p.layer.oscs.at(5);
    // Unlike oscChannel, which keeps the running period on rate 0, a snapshot entry does not keep
    // the 300.
    EXPECT_EQ(osc.rate, 1000); // rate 0: the default period
    EXPECT_EQ(osc.position, 1000000);
    EXPECT_EQ(osc.layerPhaseShift, 0);
    EXPECT_EQ(osc.fineChannel, 6);
    EXPECT_EQ(osc.pulseWidth, 1);
    EXPECT_EQ(osc.amplitude, 700);

    p.layer.addSnapshotOsc({5000, -1, 0, 0, 0, 0, 0});
    EXPECT_EQ(p.layer.oscs.size(), 1u);
}

TEST(Envelopes, PresentValueRules)
{
    struct Case
    {
        int in, hold, out;
        // When set, the envelope stays at its target once it is in, and the fade-out time no
        // longer matters.
        bool holdTarget;
        int64_t tMs;
        int value;
    };
    // start 1000, target 3000
    const Case cases[] = {
        {1000, 500, 1000, false, 0, 1000},    {1000, 500, 1000, false, 500, 2000},
        {1000, 500, 1000, false, 1000, 3000}, {1000, 500, 1000, false, 1500, 3000},
        {1000, 500, 1000, false, 2000, 2000}, {1000, 500, 1000, false, 2500, 1000},
        {1000, 500, 0, true, 9000, 3000},     {0, 0, 0, false, 0, 1000},
        {0, 100, 0, false, 50, 3000},
    };
    // With 1000 in, 500 hold and 1000 out, the value rises until 1000 ms, stands at 3000 until
    // 1500 and is back at the start value at 2500. With all times 0 the envelope is over at once
    // and gives its start value.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tMs);
        DmxEnvelope e;
        e.fadeInMs = c.in;
        e.holdMs = c.hold;
        e.fadeOutMs = c.out;
        e.holdTarget = c.holdTarget;
        e.startValue = 1000;
        e.targetValue = 3000;
        e.elapsedUs = (uint64_t)c.tMs * 1000;
        EXPECT_EQ(e.presentValue(), c.value);
    }
}

TEST(Envelopes, FadeInHeldTargetAndRemoval)
{
    PlayingLayer p;
    p.layer.channelEnvelope8b(10, 255, 1000, 0, -1, 500000);
    p.layer.tick(false);
    // The tick takes the value first and adds the frame's time afterwards: at 500000 of 1000000
    // microseconds 65280 / 2 = 32640, and 32640 / 256 is 127 truncated.
    EXPECT_EQ(p.layer.values[10], 127);
    EXPECT_EQ(p.layer.envelopes.at(0).elapsedUs, 500000u + 41666u);

    // The twelfth of these ticks still sees 999992 microseconds, just short of the fade-in's end.
    // The thirteenth sees 1041658, reaches 255 and removes the envelope, since a fade-out of -1
    // means the target stays.
    for (int i = 0; i < 13; ++i)
        p.layer.tick(false);
    EXPECT_EQ(p.layer.values[10], 255);
    EXPECT_TRUE(p.layer.envelopes.empty());
    p.layer.tick(false);
    EXPECT_EQ(p.layer.values[10], 255);
}

TEST(Envelopes, SixteenBitEnvelopeWritesBothBytes)
{
    ChannelTables t;
    t.defaultValue[30] = 1;
    t.defaultValue[31] = 2;
    PlayingLayer p(t);
    p.layer.channelEnvelope16b(30, 31, 0x12, 0x34, 0, 1000, 0, 0);
    // The start value is put together from what the two channels show, coarse byte first: 1 * 256
    // + 2.
    EXPECT_EQ(p.layer.envelopes.at(0).startValue, 0x0102);
    EXPECT_EQ(p.layer.envelopes.at(0).targetValue, 0x1234);
    // Without a fade-in the first tick already gives the full target.
    p.layer.tick(false);
    EXPECT_EQ(p.layer.values[30], 0x12);
    EXPECT_EQ(p.layer.values[31], 0x34);
    EXPECT_TRUE(p.layer.isChannelActive(31));

    // A new envelope on the same pair sets the old one's fade-out to its fade-in.
    p.layer.channelEnvelope16b(30, 31, 0, 0, 700, 0, 0, 0);
    EXPECT_EQ(p.layer.envelopes.at(0).fadeOutMs, 700);
    // One on another pair leaves it alone.
    p.layer.channelEnvelope16b(32, 33, 0, 0, 900, 0, 0, 0);
    EXPECT_EQ(p.layer.envelopes.at(0).fadeOutMs, 700);
}

// A new envelope takes over the fade-out only of envelopes of the same kind on its
// channel: same coarse channel and same fine channel (-1 for 8-bit ones).
TEST(Envelopes, NewEnvelopeShortensOnlyItsOwnKindOnTheChannel)
{
    struct Case
    {
        const char* what;
        bool sixteenBit;
        int old8bOut, old16bOut, fineAs8bOut;
    };
    const Case cases[] = {
        {"8-bit on 40", false, 700, 5000, 2000},
        {"16-bit on 40/41", true, 3000, 700, 2000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlayingLayer p;
        p.layer.channelEnvelope8b(40, 200, 0, 0, 3000, 0);
        p.layer.channelEnvelope16b(40, 41, 0x80, 0x40, 0, 0, 5000, 0);
        p.layer.channelEnvelope8b(41, 90, 0, 0, 2000, 0); // the fine channel, as an 8-bit channel
        if (c.sixteenBit)
            p.layer.channelEnvelope16b(40, 41, 0x10, 0x20, 700, 0, 0, 0);
        else
            p.layer.channelEnvelope8b(40, 100, 700, 0, 0, 0);
        // No tick has run, so the four envelopes are all there in the order they were added and
        // can be addressed by index.
        ASSERT_EQ(p.layer.envelopes.size(), 4u);
        EXPECT_EQ(p.layer.envelopes[0].fadeOutMs, c.old8bOut);
        EXPECT_EQ(p.layer.envelopes[1].fadeOutMs, c.old16bOut);
        EXPECT_EQ(p.layer.envelopes[2].fadeOutMs, c.fineAs8bOut);
    }
}

TEST(Envelopes, NewFadeInOverAnOldFadeOutCrossFades)
{
    PlayingLayer p;
    p.layer.channelEnvelope8b(10, 200, 0, 0, 5000, 500000);
    p.layer.channelEnvelope8b(10, 100, 1000, 0, 0, 500000);
    EXPECT_EQ(p.layer.envelopes.at(0).fadeOutMs, 1000);
    p.layer.tick(false);
    // Both envelopes start halfway. The old one, its fade-out cut from 5000 to 1000 ms, is down
    // from 200 to 100; the new one is up from 0 to 50. Together they give 150; with the old
    // fade-out it would be 230.
    EXPECT_EQ(p.layer.values[10], 150);
}

TEST(Envelopes, FrozenWhilePausedAndRetargeted)
{
    PlayingLayer p;
    // Set before the envelope is added, so the envelope starts frozen and the ticks add no time to
    // it.
    p.layer.cuelistState = cuelistPaused;
    p.layer.channelEnvelope8b(10, 255, 1000, 0, 1000, 0);
    for (int i = 0; i < 5; ++i)
        p.layer.tick(false);
    EXPECT_EQ(p.layer.envelopes.at(0).elapsedUs, 0u);
    EXPECT_EQ(p.layer.values[10], 0);

    p.layer.unfreezeAllEnvelopes();
    p.layer.envelopes[0].elapsedUs = 500000;
    // Retargeting halfway through the fade-in makes the value reached, 65280 / 2 = 32640, the new
    // target and jumps to the end of the fade-in. The fade-out then starts from there without a
    // step in the light.
    p.layer.retargetEnvelopes();
    EXPECT_EQ(p.layer.envelopes[0].targetValue, 32640);
    EXPECT_EQ(p.layer.envelopes[0].elapsedUs, 1000000u);
    p.layer.tick(false);
    EXPECT_EQ(p.layer.values[10], 127);

    // An envelope already fading out keeps its course.
    p.layer.envelopes[0].elapsedUs = 1500000;
    p.layer.retargetEnvelopes();
    EXPECT_EQ(p.layer.envelopes[0].elapsedUs, 1500000u);

    // The limit is in milliseconds and includes the envelope that stands exactly on it: 1500000
    // microseconds is spared by 1499 and caught by 1500.
    p.layer.freezeEnvelopesUpTo(1499);
    EXPECT_FALSE(p.layer.envelopes[0].frozen);
    p.layer.freezeEnvelopesUpTo(1500);
    EXPECT_TRUE(p.layer.envelopes[0].frozen);
}

TEST(Envelopes, NewEnvelopeFindsTheOldOnesOfItsChannelAfterRemovalsAndOutsideChanges)
{
    PlayingLayer p;
    p.layer.channelEnvelope8b(1, 10, 0, 0, 0, 0);        // over after one step
    p.layer.channelEnvelope8b(2, 20, 0, 100000, 500, 0); // long
    p.layer.channelEnvelope8b(3, 30, 0, 100000, 500, 0);
    p.layer.tick(false);
    ASSERT_EQ(p.layer.envelopes.size(), 2u);

    // The removal has moved channels 2 and 3 down to indexes 0 and 1, so a remembered index of the
    // old list would hit the wrong envelope.
    p.layer.channelEnvelope8b(3, 40, 250, 0, 0, 0);
    EXPECT_EQ(p.layer.envelopes[0].fadeOutMs, 500); // channel 2 untouched
    EXPECT_EQ(p.layer.envelopes[1].fadeOutMs, 250); // channel 3 follows the new fade-in

    // The list rewritten directly by its owner: still found by channel.
    p.layer.envelopes.erase(p.layer.envelopes.begin());
    p.layer.channelEnvelope8b(3, 50, 125, 0, 0, 0);
    // Index 0 is the old envelope on channel 3, index 1 the one with target 40; both take over
    // 125, even the one whose fade-out was 0.
    EXPECT_EQ(p.layer.envelopes[0].fadeOutMs, 125);
    EXPECT_EQ(p.layer.envelopes[1].fadeOutMs, 125);
    p.layer.envelopes.clear();
    // After a clear, nothing that was remembered about channel 3 may be used to reach into the
    // empty list.
    p.layer.channelEnvelope8b(3, 60, 99, 0, 0, 0);
    EXPECT_EQ(p.layer.envelopes.size(), 1u);
}
