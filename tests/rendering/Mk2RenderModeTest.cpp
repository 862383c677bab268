#include "engine/EngineLocks.h"
#include "engine/Link2ShowHeader.h"
#include "rendering/CuelistRenderer.h"
#include "rendering/Mk2TestSupport.h"

namespace
{
// Ends the rendering when the layer resets, as the export does.
struct EndOnReset : EngineObserver
{
    explicit EndOnReset(DmxEngine* e) : engine(e) {}
    ~EndOnReset() override { leaveAllObservables(); }
    void engineChanged(EngineObservable*, CuelistState state, CuelistReason, unsigned int) override
    {
        if (state == cuelistReset)
            engine->endRenderMode(24.0);
    }
    DmxEngine* engine;
};

Bytes defaultHeader()
{
    const Link2ShowHeader header;
    return {header.bytes.begin(), header.bytes.end()};
}
} // namespace

class Mk2RenderModeTest : public Mk2Test
{
protected:
    // Plays the cuelist in render mode on the program's engine, at fps with N channels,
    // and gives the image once the layer has reset.
    Bytes renderImage(const CuelistModel& cuelist, float fps, int channelCount)
    {
        DmxEngineLayer layer(engine);
        EndOnReset ender(engine);
        layer.addEngineObs(&ender);
        {
            const juce::ScopedLock sl(engineCritSect);
            layer.inactive = false;
        }
        engine->addLayer(&layer);
        layer.loadCuelist(CuelistRenderer(engine).renderCuelist(cuelist));
        engine->renderCuelistToMk2Show(&layer, fps, channelCount);
        EXPECT_TRUE(eventually([&] { return !engine->isRenderMode(); })) << "render mode never ended";
        engine->endRenderMode(24.0);
        engine->removeLayer(&layer);
        return bytesOf(engine->getMk2ShowImage());
    }
};

// One dimmer cue: snaps to 200, holds 50 ms and fades out over 100 ms. Device 1 is
// on channel 1, device 2 (never set) on channel 2, so N = 2 and records are 8 bytes.
// At 40 fps the envelope is sampled at 0, 25, 50 ms (200, no change), then 75, 100,
// 125 ms on the fade-out (150, 100, 50); at 150 ms the fade is over and the layer
// resets inside that frame, which ends the rendering before it is recorded. At 24 fps
// the envelope sees 0, 41, 83, 124 ms (200, 200, 134, 52) while the record times
// advance by (int)(1000 / 24) = 41 ms.
TEST_F(Mk2RenderModeTest, RecordsChangedFramesWithTheirRenderTimes)
{
    patch(dimmer8, 0, 0, 1);
    patch(dimmer8, 0, 1, 2);
    patched();
    const CuelistModel cuelist = cuelistOf({{200, 0.0f, 0.05f, 0.1f}}, {1});

    struct Case
    {
        float fps;
        std::vector<const char*> records;
    };
    const Case cases[] = {
        {40.0f, {"00000000c800fd9f", "4b0000009600ff1b", "640000006400579e", "7d00000032002868"}},
        {24.0f, {"00000000c800fd9f", "520000008600ea4a", "7b00000034006f4f"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fps);
        Bytes expected = defaultHeader();
        for (const char* record : c.records)
        {
            const Bytes r = hex(record);
            expected.insert(expected.end(), r.begin(), r.end());
        }
        EXPECT_EQ(renderImage(cuelist, c.fps, 2), expected);
        EXPECT_EQ(engine->getEngineFreq(), 24.0);
        EXPECT_FALSE(engine->isRenderMode());
    }
}

// With no channel to record, only the first frame is: its time and the CRC of four
// zero bytes, which is 0.
TEST_F(Mk2RenderModeTest, NoChannelsGiveOneBareRecord)
{
    patched();
    ASSERT_TRUE(engine->areFixturesReady());
    const CuelistModel cuelist = cuelistOf({{0, 0.0f, 0.3f, 0.0f}}, {});
    Bytes expected = defaultHeader();
    expected.insert(expected.end(), 6, 0);
    EXPECT_EQ(renderImage(cuelist, 40.0f, 0), expected);
}

TEST_F(Mk2RenderModeTest, AnEmptyCuelistEndsAtOnce)
{
    patch(dimmer8, 0, 0, 1);
    patched();
    CuelistModel cuelist;
    ASSERT_TRUE(cuelist.createCuelist("Empty", "", -1));
    const Bytes image = renderImage(cuelist, 40.0f, 1);
    ASSERT_GE(image.size(), 256u);
    EXPECT_LE(image.size(), 256u + 1 + 6);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 256), defaultHeader());
}
