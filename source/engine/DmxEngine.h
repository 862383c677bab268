#pragma once

#include "engine/ChannelTables.h"
#include "engine/DmxEngineLayer.h"
#include "engine/EngineOutputs.h"
#include "engine/FrameClock.h"
#include "engine/LayerMerge.h"
#include "engine/Mk2ShowRecorder.h"
#include "engine/ShowDataBlock.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <vector>

class LiveOutputLayer;
class UsbInputSink;
class ThreadPriority;

// The engine: merges its layers into 4096 output values at the frame rate on its
// own thread ("TalvoEngine") and sends every frame to the Art-Net nodes and USB
// interfaces of the show.
// The thread raises its own scheduling priority where the user may (ThreadPriority),
// so frames leave on time on a busy machine.
//
// Channel tables, from the fixture proxy factory (the engine thread never sees a
// half-filled set):
//   - setChannelTables(tables) copies a complete set (every attribute's category,
//     subcategory, default = held value, inversion) in under engineCritSect. The
//     factory builds it without a lock and hands it in each time it rebuilds its
//     proxies, before the new proxies can write into a layer, so the merge always
//     uses the tables of the proxies in use.
//   - setFixturesReady(false) makes every frame all zero (atomic): so it is before the
//     first show's tables are in and after a show closes. A rebuild does not lower
//     it: the rig stays lit while the proxies are rebuilt and questions are asked.
//   Reading one entry (getChannelCategory, getDefaultValue, ...) takes engineCritSect
//   itself; a caller that reads many entries may hold the lock around them.
// Park/unpark: setOverrideValue / clearOverrides. Output reset: resetHeldValues.
class DmxEngine : public juce::Thread
{
public:
    static constexpr unsigned numChannels = 4096;

    // The process-wide engine, created with its thread running on first use.
    static DmxEngine* instance();
    // The USB input sink of the process-wide engine, now or when it is created; null
    // disconnects it. Does not create the engine.
    static void setProgramUsbInputSink(UsbInputSink* sink);
    // Stops the thread and deletes the engine (at shutdown).
    static void deleteInstance();

    // An engine of its own with the given clock (the steady clock when none);
    // its thread is started with startThread(). The program uses instance().
    explicit DmxEngine(std::shared_ptr<FrameClock> clock = {});
    ~DmxEngine() override;

    // Layer order: front is the bottom, back the top. The layers are not owned.
    void addLayer(DmxEngineLayer* layer);
    void removeLayer(DmxEngineLayer* layer);
    void increaseLayerPriority(DmxEngineLayer* layer);
    std::vector<DmxEngineLayer*> getLayers() const;

    // Recomputes the frame from the layers as they stand, without advancing them;
    // from any thread. Called during a frame computation (a layer reset inside its
    // frame step) it does nothing: the frame under way already includes the change.
    void calculateFrame();

    // One frame of the frame loop: ticks every layer once, then merges. The engine
    // thread calls it each frame; tests and benchmarks may call it while the
    // thread is not running.
    void stepFrame();

    // Output connections, from the open show's "DmxOutput" rows (message thread).
    void initialiseComms();
    void killComms();
    // What initialiseComms does with the rows it read ("ThingID|Value" texts).
    void openOutputs(const std::vector<juce::String>& outputRows,
                     const std::vector<juce::String>& refreshRateRows);
    // The Art-Net connections; the caller holds outputsCritSect.
    const std::vector<std::unique_ptr<ArtnetComms>>& getArtnetOutputs() const { return outputs.artnet(); }
    // The USB interface drivers; the caller holds outputsCritSect.
    const std::vector<std::unique_ptr<DmxUsbLinkComms>>& getUsbOutputs() const { return outputs.usb(); }
    // Where the USB interfaces' MIDI and footswitch input goes (null: nowhere). The
    // sink is connected before it is used and disconnected before it is deleted.
    void setUsbInputSink(UsbInputSink* sink);

    // Frame rate (guarded by rateCritSect). Setting a different rate clamps it to
    // 1..40 and makes the frame loop re-base its deadlines.
    double getEngineFreq() const;
    void setEngineFreq(double framesPerSecond);
    // False from a rate change until the frame loop has re-based on the new rate.
    bool isEngineFreqApplied() const;

    int getGrandMaster() const { return grandMaster.load(std::memory_order_relaxed); }
    void setGrandMaster(int value) { grandMaster.store(juce::jlimit(0, 255, value)); }
    int32_t getMasterSpeed() const { return masterSpeed.load(std::memory_order_relaxed); }
    void setMasterSpeed(int32_t value) { masterSpeed.store(juce::jlimit(1000, 40000, (int)value)); }

    bool isRenderMode() const { return renderMode.load(); }
    void setRenderMode(bool rendering) { renderMode.store(rendering); }

    // Standalone show rendering for the LINK Mk2. Starts render mode for a layer that
    // already holds the cuelist and sits in the layer list: the frame rate becomes
    // framesPerSecond (not announced), a new image holding the default header page
    // replaces the last one, and the layer's cuelist starts. From then on frames run
    // back to back, nothing is sent, and each frame's first channelCount values are
    // recorded when they changed. Any thread.
    void renderCuelistToMk2Show(DmxEngineLayer* layer, float framesPerSecond, int channelCount);
    // Turns render mode off and sets the frame rate; the image stays. The rendered
    // layer's observer calls it when the layer resets, from inside the frame.
    void endRenderMode(double framesPerSecond);
    // A copy of the last rendered image.
    juce::MemoryBlock getMk2ShowImage() const;

    // Channel tables (see above).
    void setFixturesReady(bool ready) { fixturesReady.store(ready, std::memory_order_release); }
    bool areFixturesReady() const { return fixturesReady.load(std::memory_order_acquire); }
    void setChannelTables(const ChannelTables& tables);
    ChannelTables getChannelTables() const;
    int getChannelCategory(unsigned int channel) const;
    int getChannelSubcategory(unsigned int channel) const;
    uint8_t getDefaultValue(unsigned int channel) const;
    uint8_t getHeldValue(unsigned int channel) const;
    bool isInverted(unsigned int channel) const;
    // Categories 2 (colour) and 7 (dimmer): highest takes precedence, scaled by
    // levels and the grand master.
    bool isIntensityChannel(unsigned int channel) const
    {
        return channel < numChannels && intensity[channel] != 0;
    }
    // Copies every default value into the held values.
    void resetHeldValues();

    // Direct control: 0..255 overrides the channel's output, -1 releases it.
    void setOverrideValue(unsigned int channel, int value);
    int getOverrideValue(unsigned int channel) const;
    void clearOverrides();

    // The last computed frame.
    std::array<uint8_t, numChannels> getOutFrame() const;

    LiveOutputLayer* getLiveOutput() const { return liveOutput.get(); }

    // The show control's registered cues and cuelists and their layers.
    ShowDataBlock& getShowData() { return showData; }

    // Frames the loop has completed (for tests).
    int64_t getFramesRun() const { return framesRun.load(); }

private:
    void run() override;
    void runFrameIteration(FrameTimer& timer, ThreadPriority& priority);
    void computeFrame(bool advanceLayers);
    // The frame rate for rendering and after it, set without announcing it.
    void storeRenderRate(double framesPerSecond);
    void applyRefreshRate(const std::vector<juce::String>& refreshRateRows);

    std::shared_ptr<FrameClock> clock;

    // Guarded by engineCritSect.
    std::deque<DmxEngineLayer*> layers;
    ChannelTables tables;
    std::array<uint8_t, numChannels> intensity{};
    std::array<int32_t, numChannels> overrideValue{};
    LayerMerge merge; // holds the last computed frame
    int frameDepth = 0;
    Mk2ShowRecorder showRecorder;

    EngineOutputs outputs;

    // Guarded by rateCritSect.
    double engineFreq = 24.0;
    bool rateApplied = false; // false while a new rate waits for the frame loop

    bool renderedLastFrame = false; // engine thread only

    std::atomic<int> grandMaster{255};
    std::atomic<int32_t> masterSpeed{10000};
    std::atomic<bool> renderMode{false};
    std::atomic<bool> fixturesReady{false};
    std::atomic<int64_t> framesRun{0};

    // The engine thread's copy of each frame for its output step, taken under
    // engineCritSect, so a recompute on another thread never races the sending.
    std::array<uint8_t, numChannels> sendFrame{};

    std::unique_ptr<LiveOutputLayer> liveOutput;

    // Owns the registered layers; goes before the layer list, after the thread has stopped.
    ShowDataBlock showData{*this};
};
