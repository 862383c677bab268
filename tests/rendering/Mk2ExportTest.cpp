#include "rendering/Mk2Export.h"

#include "base/TermMsg.h"
#include "rendering/FakeMk2ShowMemory.h"
#include "rendering/Mk2TestSupport.h"

#include <cmath>
#include <functional>

namespace
{
// Keeps what the export reports; cancels when asked to, and in any case after
// 20 seconds so that a stalled render fails the test instead of hanging it.
struct ProgressLog : Mk2Export::Progress
{
    void exportProgress(double fraction, const juce::String& status) override
    {
        fractions.push_back(fraction);
        if (statuses.empty() || statuses.back() != status)
        {
            statuses.push_back(status);
            if (onStatus)
                onStatus(status);
        }
    }
    bool exportCancelled() override
    {
        return (cancel && cancel()) || std::chrono::steady_clock::now() > giveUpAt;
    }

    std::vector<juce::String> statuses;
    std::vector<double> fractions;
    std::function<bool()> cancel;
    std::function<void(const juce::String&)> onStatus;
    std::chrono::steady_clock::time_point giveUpAt =
        std::chrono::steady_clock::now() + std::chrono::seconds(20);
};

const juce::String converting = "Convert cuelist, 100% quality...";
const juce::String renderingFull = "Rendering cuelist @ full quality";
const juce::String resetting = "Resetting Mk2 memory...";
const juce::String downloading = "Downloading...";
} // namespace

class Mk2ExportTest : public Mk2Test
{
protected:
    // Runs one export of the cuelist into the memory.
    int runExport(const CuelistModel& cuelist, ProgressLog& log, Mk2Export::Settings settings = {})
    {
        settings.cuelistId = cuelist.id;
        Mk2Export exporter(memory, settings, engine);
        exporter.run(log);
        cancelled = exporter.wasCancelled();
        imageSize = exporter.getImageSize();
        capacity = exporter.getMemoryCapacity();
        EXPECT_FALSE(engine->isRenderMode());
        for (double f : log.fractions)
            EXPECT_TRUE(std::isfinite(f) && f >= 0.0 && f <= 1.0) << f;
        return exporter.getResult();
    }

    CuelistModel emptyCuelist()
    {
        CuelistModel cuelist;
        EXPECT_TRUE(cuelist.createCuelist("Empty", "", -1));
        return cuelist;
    }

    FakeMk2ShowMemory memory;
    bool cancelled = false;
    uint32_t imageSize = 0, capacity = 0;
};

// The dimmer fade of the render-mode test (four records of two channels at 40 fps),
// exported with every setting that goes into the header. The name is 126 ASCII
// characters and an "é": its two bytes would make 128, so the name stops before it.
TEST_F(Mk2ExportTest, DownloadsAShowThatFitsWithItsHeaderCompleted)
{
    patch(dimmer8, 0, 0, 1);
    patch(dimmer8, 0, 1, 2);
    patched();
    const juce::String name = juce::String::repeatedString("a", 126) + juce::String::fromUTF8("\xc3\xa9");
    const CuelistModel cuelist = cuelistOf({{200, 0.0f, 0.05f, 0.1f}}, {1}, name);
    memory.capacity = 200000; // 3.05 blocks of 64 KB

    Mk2Export::Settings settings;
    settings.port = 1;
    settings.playAtPowerOn = true;
    settings.loopDelay = 200;
    settings.loopCount = 5;
    ProgressLog log;
    ASSERT_EQ(runExport(cuelist, log, settings), Mk2Export::done);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(log.statuses, (std::vector<juce::String>{converting, renderingFull, resetting, downloading}));
    EXPECT_EQ(memory.erasedBlocks, (std::vector<uint16_t>{0, 1, 2, 3}));
    EXPECT_EQ(memory.writtenOffsets, (std::vector<int>{0, 256}));
    EXPECT_EQ(imageSize, 256u + 4 * 8);
    EXPECT_EQ(capacity, 200000u);

    Bytes expected(256, 0);
    const char magic[] = "SFA1";
    std::copy(magic, magic + 4, expected.begin());
    std::fill_n(expected.begin() + 4, 126, 'a');
    expected[132] = 4;   // records
    expected[136] = 2;   // channels
    expected[138] = 3;   // DMX2, play at power-on
    expected[139] = 200; // loop delay
    expected[140] = 5;   // loops
    expected[254] = 0xcf;
    expected[255] = 0x57; // CRC-16/XMODEM of bytes 0 to 253, worked out apart
    for (const char* record :
         {"00000000c800fd9f", "4b0000009600ff1b", "640000006400579e", "7d00000032002868"})
    {
        const Bytes r = hex(record);
        expected.insert(expected.end(), r.begin(), r.end());
    }
    expected.resize(512, 0xFF); // the last page is filled up
    EXPECT_EQ(memory.bytes, expected);
}

// Only universe 1 goes into the records, never more than its 512 channels; fixtures
// elsewhere are named in a console line.
TEST_F(Mk2ExportTest, ChannelCountCoversUniverseOneOnly)
{
    struct Patch
    {
        int mode, universe, channel; // universe and channel from 0
    };
    struct Case
    {
        const char* what;
        std::vector<Patch> patches;
        int channels;
        const char* leftOut; // the count the console line names, or null for no line
    };
    const Case cases[] = {
        {"nothing patched", {}, 0, nullptr},
        {"two dimmers", {{dimmer8, 0, 0}, {dimmer8, 0, 9}}, 10, nullptr},
        {"a par higher up in universe 2", {{dimmer8, 0, 9}, {rgb7, 1, 99}}, 10, "1"},
        {"a par running past channel 512", {{rgb7, 0, 508}}, 512, nullptr},
        {"all elsewhere", {{dimmer8, 1, 0}, {rgb3, 2, 200}}, 0, "2"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db->execDML("DELETE FROM PatchedFixtures"));
        int device = 0;
        for (const auto& p : c.patches)
            patch(p.mode, p.universe, p.channel, ++device);
        patched();
        EXPECT_EQ(Mk2Export::universeOneChannelCount(), c.channels);
        const juce::String console = takePendingConsoleText();
        if (c.leftOut == nullptr)
            EXPECT_FALSE(console.contains("universe 1")) << console;
        else
            EXPECT_TRUE(console.contains(juce::String(c.leftOut) + " fixture(s) patched on other universes"))
                << console;
    }
}

// Capacity 1,000,000 and an image of 2,500,000 bytes at 40 fps: the next pass runs at
// 40 / 2.5 - 1 = 15 fps; an image of 1,100,000 there gives 15 / 1.1 - 1 = 12.636.
TEST(Mk2ExportFitting, QualityFollowsTheSizeRatio)
{
    EXPECT_EQ(Mk2Export::reducedQuality(40.0f, 2500000, 1000000), 15.0f);
    EXPECT_NEAR(Mk2Export::reducedQuality(15.0f, 1100000, 1000000), 12.636f, 0.001f);
}

// One dimmer fading in over 1.05 s: 42 changing frames at 40 fps, 7-byte records,
// 550 bytes against a capacity of 220, so 15 fps next (37 %). There the fade takes
// 16 frames: 368 bytes, 15 / (368 / 220) - 1 = 7.967 fps (19 %), where it takes 9
// frames: 319 bytes, 7.967 / 1.45 - 1 = 4.49 fps, below the lowest rate.
TEST_F(Mk2ExportTest, ReducesTheRateUntilItGivesUp)
{
    patch(dimmer8, 0, 0, 1);
    patched();
    const CuelistModel cuelist = cuelistOf({{255, 1.05f, 0.0f, 0.0f}}, {1});
    memory.capacity = 220;
    ProgressLog log;
    EXPECT_EQ(runExport(cuelist, log), Mk2Export::tooLarge);
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(log.statuses,
              (std::vector<juce::String>{converting, renderingFull, "Too large, trying quality = 37%",
                                         "Too large, trying quality = 19%"}));
    EXPECT_EQ(imageSize, 319u);
    EXPECT_EQ(memory.queries, 1);
    EXPECT_TRUE(memory.erasedBlocks.empty());
    EXPECT_TRUE(memory.writtenOffsets.empty());
}

// The memory is erased in whole 64 KB blocks of the size reported just before.
TEST_F(Mk2ExportTest, ErasesWholeBlocksOfTheReportedSize)
{
    patched();
    const CuelistModel cuelist = emptyCuelist();
    struct Case
    {
        uint32_t size;
        uint16_t blocks;
    };
    for (const auto& c :
         {Case{65535, 1}, Case{65536, 1}, Case{65537, 2}, Case{1, 1}, Case{0, 0}, Case{1000000, 16}})
    {
        SCOPED_TRACE(c.size);
        memory = FakeMk2ShowMemory();
        ProgressLog log;
        log.onStatus = [&](const juce::String& s)
        {
            if (s == resetting)
                memory.capacity = c.size;
        };
        EXPECT_EQ(runExport(cuelist, log), Mk2Export::done);
        EXPECT_EQ(memory.erasedBlocks.size(), c.blocks);
        if (c.blocks > 0)
            EXPECT_EQ(memory.erasedBlocks.back(), c.blocks - 1);
        EXPECT_EQ(memory.writtenOffsets, std::vector<int>{0}); // the header page alone
    }
}

TEST_F(Mk2ExportTest, CancellingTheFirstRenderLeavesTheMemoryUntouched)
{
    patch(dimmer8, 0, 0, 1);
    patched();
    const CuelistModel cuelist = cuelistOf({{255, 0.0f, 30.0f, 0.0f}}, {1});
    ProgressLog log;
    log.onStatus = [&](const juce::String& s)
    {
        if (s == renderingFull)
            log.cancel = [] { return true; };
    };
    EXPECT_EQ(runExport(cuelist, log), Mk2Export::done); // no result of its own
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(log.statuses.back(), renderingFull);
    EXPECT_EQ(memory.queries, 1);
    EXPECT_TRUE(memory.erasedBlocks.empty());
    EXPECT_TRUE(memory.writtenOffsets.empty());
    EXPECT_EQ(engine->getEngineFreq(), 24.0);
}

// Converting runs every cue's look (and its effect scripts): a cancel there ends the
// export before the next cue, with no render and nothing asked of the box.
TEST_F(Mk2ExportTest, CancellingWhileConvertingStopsBeforeTheNextCue)
{
    patch(dimmer8, 0, 0, 1);
    patched();
    std::vector<Mk2Test::CueSpec> cues(20, {255, 0.0f, 1.0f, 0.0f});
    const CuelistModel cuelist = cuelistOf(cues, {1});
    ProgressLog log;
    int asked = 0;
    log.onStatus = [&](const juce::String& s)
    {
        if (s == converting)
            log.cancel = [&]
            {
                ++asked;
                return true;
            };
    };
    EXPECT_EQ(runExport(cuelist, log), Mk2Export::done); // no result of its own
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(log.statuses, std::vector<juce::String>{converting});
    EXPECT_EQ(memory.queries, 0);
    EXPECT_TRUE(memory.erasedBlocks.empty());
    EXPECT_TRUE(memory.writtenOffsets.empty());
}

// An empty cuelist (the header page alone) into a box that fails at one point; the
// box answers busy twice after each block.
TEST_F(Mk2ExportTest, FailuresOfTheBox)
{
    patched();
    const CuelistModel cuelist = emptyCuelist();
    struct Case
    {
        const char* what;
        std::function<void(FakeMk2ShowMemory&)> setUp;
        int result;
        size_t erased;
        int queries;
    };
    const Case cases[] = {
        {"status query before rendering", [](auto& m) { m.failQueryNumber = 1; }, Mk2Export::erasingFailed, 0,
         1},
        {"status query before erasing", [](auto& m) { m.failQueryNumber = 2; }, Mk2Export::erasingFailed, 0,
         2},
        {"erase command", [](auto& m) { m.failErase = true; }, Mk2Export::erasingFailed, 0, 2},
        {"status query while erasing", [](auto& m) { m.failQueryNumber = 4; }, Mk2Export::erasingFailed, 1,
         4},
        {"box stays busy", [](auto& m) { m.neverIdle = true; }, Mk2Export::erasingFailed, 1, 2 + 100},
        {"page write", [](auto& m) { m.failWriteOffset = 0; }, Mk2Export::writingFailed, 16, 2 + 16 * 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        memory = FakeMk2ShowMemory();
        c.setUp(memory);
        ProgressLog log;
        EXPECT_EQ(runExport(cuelist, log), c.result);
        EXPECT_EQ(memory.erasedBlocks.size(), c.erased);
        EXPECT_EQ(memory.queries, c.queries);
        EXPECT_TRUE(memory.bytes.empty());
        const bool rendered =
            std::find(log.statuses.begin(), log.statuses.end(), renderingFull) != log.statuses.end();
        EXPECT_EQ(rendered, c.queries > 1);
    }
}

// Cues of no length make a cuelist of length 0: the rendering's progress is still a
// fraction.
TEST_F(Mk2ExportTest, ACuelistOfNoLengthReportsFractions)
{
    patch(dimmer8, 0, 0, 1);
    patched();
    const CuelistModel cuelist = cuelistOf({{200, 0.0f, 0.0f, 0.0f}, {100, 0.0f, 0.0f, 0.0f}}, {1});
    ProgressLog log;
    EXPECT_EQ(runExport(cuelist, log), Mk2Export::done);
    EXPECT_FALSE(cancelled);
    EXPECT_GE(log.fractions.size(), 4u);
}

// Nobody presses a key in a standalone show: the cue waiting for one follows the cue
// before it as if it had been triggered, and the export ends on its own.
TEST_F(Mk2ExportTest, ACueWaitingForAKeyDoesNotStallTheRender)
{
    patch(dimmer8, 0, 0, 1);
    patched();
    const CuelistModel cuelist = cuelistOf({{200, 0.0f, 0.1f, 0.0f}, {100, 0.0f, 0.1f, 0.0f, "65:0"}}, {1});
    ProgressLog log;
    EXPECT_EQ(runExport(cuelist, log), Mk2Export::done);
    EXPECT_FALSE(cancelled);
    // Records of one channel, 7 bytes each, after the header: the triggered cue's 100
    // follows the first cue's 200.
    ASSERT_GE(memory.bytes.size(), 256u + 14);
    std::vector<int> levels;
    for (size_t at = 256; at + 7 <= imageSize; at += 7)
        levels.push_back(memory.bytes[at + 4]);
    EXPECT_NE(std::find(levels.begin(), levels.end(), 100), levels.end()) << ::testing::PrintToString(levels);
    EXPECT_EQ(levels.front(), 200);
}
