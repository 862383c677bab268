#include "EngineTestSupport.h"
#include "UsbTestSupport.h"

#include "base/TermMsg.h"
#include "support/Eventually.h"
#include "support/ScriptedPrompts.h"
#include "support/UsbLinkEmulator.h"

#include <gtest/gtest.h>

#include <atomic>

using Bytes = std::vector<uint8_t>;

// A show whose only outputs are USB interfaces: the frames reach the box.
TEST(UsbEngineOutputTest, AnAllUsbShowSendsItsFrames)
{
    ScriptedPrompts prompts;
    UsbLinkEmulator box;
    UsbEmulatorDiscovery found({box.path()});
    ReadyEngine ready;
    DmxEngine& engine = ready.engine;
    engine.setEngineFreq(40);
    engine.openOutputs({"1|LINK2|6|0|0"}, {});
    {
        const juce::ScopedLock ol(outputsCritSect);
        ASSERT_EQ(engine.getUsbOutputs().size(), 1u);
        EXPECT_TRUE(engine.getUsbOutputs()[0]->isConnected());
    }

    DmxEngineLayer layer(&engine);
    {
        const juce::ScopedLock sl(engineCritSect);
        layer.inactive = false;
    }
    layer.setChannelVal(1, 5, 77); // universe 2 (counted from 0 here) goes to port 1
    layer.setChannelVal(2, 0, 33); // universe 3 to port 2
    engine.addLayer(&layer);
    engine.startThread();
    EXPECT_TRUE(UsbLinkEmulator::waitFor(
        [&]
        {
            const Bytes port1 = box.latestFrame(1), port2 = box.latestFrame(2);
            return port1.size() == 513 && port1[1 + 5] == 77 && port2.size() == 513 && port2[1] == 33;
        }));
    engine.stopThread(2000);
    engine.removeLayer(&layer);

    engine.killComms();
    const juce::ScopedLock ol(outputsCritSect);
    EXPECT_TRUE(engine.getUsbOutputs().empty());
    EXPECT_EQ(prompts.count(), 0u);
}

// Connecting probes the box for a second and more; Art-Net output goes on meanwhile.
TEST(UsbEngineOutputTest, FramesGoOnWhileAnInterfaceConnects)
{
    ScriptedPrompts prompts;
    LoopbackListener listener;
    UsbLinkEmulator box;
    UsbEmulatorDiscovery found({box.path()});
    ReadyEngine ready;
    DmxEngine& engine = ready.engine;
    engine.setEngineFreq(40);
    engine.startThread();

    std::atomic<int64_t> framesDuringProbe{-1};
    box.setOnMessage(
        [&](int label, const Bytes&)
        {
            if (label != 3)
                return;
            // The probe's answer waits until frames have gone on without it (or for
            // good, when they do not).
            const int64_t before = engine.getFramesRun();
            eventually([&] { return engine.getFramesRun() - before >= 5; }, 5000);
            framesDuringProbe = engine.getFramesRun() - before;
        });
    engine.openOutputs({"1|ARTNET|1|" + juce::String(listener.port()) + "|127.0.0.1|0|0", "2|LINK|1|0"}, {});
    engine.stopThread(2000);
    EXPECT_GE(framesDuringProbe.load(), 5);
}

// Footswitch input is polled every frame, also while rendering for the standalone
// box, when no frame goes to the interfaces. (A first-generation box: on a Mk2 the
// MIDI poll that comes first would discard a footswitch message at the front.)
TEST(UsbEngineOutputTest, InputIsPolledWhileRendering)
{
    ScriptedPrompts prompts;
    UsbLinkEmulator::Settings settings;
    settings.mk2 = false;
    settings.parameters = {0, 111, 0, 0, 0};
    UsbLinkEmulator box(settings);
    UsbEmulatorDiscovery found({box.path()});
    RecordingInputSink sink;
    ReadyEngine ready;
    DmxEngine& engine = ready.engine;
    engine.setUsbInputSink(&sink);
    engine.openOutputs({"1|LINK|1|0"}, {});
    engine.setRenderMode(true);
    engine.startThread();
    box.injectFootswitch(0xC000);
    EXPECT_TRUE(UsbLinkEmulator::waitFor(
        [&]
        {
            const std::lock_guard<std::mutex> guard(sink.lock);
            return sink.keys.size() == 1;
        }));
    engine.stopThread(2000);
    engine.setUsbInputSink(nullptr);
    EXPECT_EQ(box.frameCount(1), 0);
}
