/*
 * Runs the DMX engine: keeps one process-wide instance, computes frames from a list of layers and
 * drives them out at a set rate. The thread's loop in run repeats runFrameIteration, which settles
 * the rate, computes a frame, records it in render mode, copies it, sends it and then sleeps until
 * the deadline. Layers, tables, overrides and the merged frame share engineCritSect; the rate and
 * its applied flag share rateCritSect. Where both are needed, engineCritSect is taken first, and
 * new code must keep that order to avoid a deadlock. Tables must be set and fixtures marked ready
 * before the layers show in a frame.
 */
#include "engine/DmxEngine.h"

#include "base/TermMsg.h"
#include "database/ThingModel.h"
#include "engine/EngineLocks.h"
#include "engine/ExistingDmxEngine.h"
#include "engine/LiveOutputLayer.h"
#include "engine/MonitorFeed.h"
#include "engine/ThreadPriority.h"
#include "engine/WaveTables.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{
std::mutex instanceMutex;
DmxEngine* theInstance = nullptr;
UsbInputSink* programUsbInputSink = nullptr; // guarded by instanceMutex

bool isIntensityCategory(int32_t category)
{
    return category == 2 || category == 7;
}

// Whole rates print without decimals: 24.0 gives "24", while 12.5 stays "12.5".
juce::String rateText(double rate)
{
    if (rate == std::floor(rate))
        return juce::String((int)rate);
    return juce::String(rate);
}
} // namespace

DmxEngine* DmxEngine::instance()
{
    std::lock_guard<std::mutex> lock(instanceMutex);
    if (theInstance == nullptr)
    {
        theInstance = new DmxEngine();
        // The sink goes in before the thread starts, so the loop's first frame already runs with
        // it.
        theInstance->setUsbInputSink(programUsbInputSink);
        theInstance->startThread();
    }
    return theInstance;
}

// Null before the first instance() call and after deleteInstance(); unlike instance(), asking here
// never starts an engine.
DmxEngine* existingDmxEngine()
{
    std::lock_guard<std::mutex> lock(instanceMutex);
    return theInstance;
}

void DmxEngine::setProgramUsbInputSink(UsbInputSink* sink)
{
    std::lock_guard<std::mutex> lock(instanceMutex);
    // Remembered even with no engine running, and deleteInstance() leaves it alone, so an engine
    // created later receives it too.
    programUsbInputSink = sink;
    if (theInstance != nullptr)
        theInstance->setUsbInputSink(sink);
}

void DmxEngine::deleteInstance()
{
    DmxEngine* engine;
    {
        std::lock_guard<std::mutex> lock(instanceMutex);
        engine = theInstance;
        theInstance = nullptr;
    }
    // Deleted after the mutex is released, because the destructor may wait seconds for the thread
    // to stop and would hold up every caller of instance() meanwhile. With no engine this deletes
    // null, which does nothing.
    delete engine;
}

DmxEngine::DmxEngine(std::shared_ptr<FrameClock> frameClock)
    : juce::Thread("TalvoEngine"),
      clock(frameClock ? std::move(frameClock) : std::make_shared<SteadyFrameClock>())
{
    WaveTables::get();
    {
        const juce::ScopedLock sl(engineCritSect);
        tables = ChannelTables();
        intensity.fill(0);
        // -1 means not overridden. The array starts out as zeros, and 0 is a real override value
        // that would hold every channel at 0.
        overrideValue.fill(-1);
    }
    liveOutput = std::make_unique<LiveOutputLayer>(this);
}

DmxEngine::~DmxEngine()
{
    // The thread uses the outputs and the tables until it has stopped, so it stops
    // before anything it uses is deleted.
    stopThread(5000);
    killComms();
    // Reset by hand because showData is declared after it: left to member destruction, showData
    // would go first.
    liveOutput.reset();
}

// ---------------------------------------------------------------------------------------------
// Layers

void DmxEngine::addLayer(DmxEngineLayer* layer)
{
    const juce::ScopedLock sl(engineCritSect);
    layers.push_back(layer);
}

// A layer that is not in the list is ignored. The lock makes a caller on another thread wait for
// the frame being computed, so after the return no frame reads the layer.
void DmxEngine::removeLayer(DmxEngineLayer* layer)
{
    const juce::ScopedLock sl(engineCritSect);
    const auto it = std::find(layers.begin(), layers.end(), layer);
    if (it != layers.end())
        layers.erase(it);
}

void DmxEngine::increaseLayerPriority(DmxEngineLayer* layer)
{
    const juce::ScopedLock sl(engineCritSect);
    // Appended first, then removeLayer erases the first match, which is the old entry: A B C with
    // A raised becomes A B C A, then B C A. A layer that was not in the list loses the entry just
    // added, so nothing changes. The nested locking works because a JUCE CriticalSection is
    // re-entrant.
    layers.push_back(layer);
    removeLayer(layer);
}

std::vector<DmxEngineLayer*> DmxEngine::getLayers() const
{
    const juce::ScopedLock sl(engineCritSect);
    return {layers.begin(), layers.end()};
}

// ---------------------------------------------------------------------------------------------
// Merge

void DmxEngine::calculateFrame()
{
    computeFrame(false);
}

void DmxEngine::stepFrame()
{
    computeFrame(true);
}

void DmxEngine::computeFrame(bool advanceLayers)
{
    const juce::ScopedLock sl(engineCritSect);

    // A layer that resets itself during its frame step asks for a frame while this
    // one is being computed; the passes still to come read its new values, so a
    // nested computation would only tick layers again and invert and scale a
    // finished frame a second time.
    if (frameDepth > 0)
        return;
    // Only the thread already holding the lock can find this above zero; other threads wait at the
    // lock. The guard lowers it on every way out, including the early return below, and before the
    // lock is released.
    ++frameDepth;
    struct DepthGuard
    {
        int& depth;
        ~DepthGuard() { --depth; }
    } depthGuard{frameDepth};

    // Cleared before the readiness test, so a frame without fixtures comes out all zero instead of
    // repeating the last one. The layers are not advanced in that case, even when called from
    // stepFrame.
    merge.clear();
    if (!areFixturesReady())
        return;
    merge.run(layers, advanceLayers, {*this, tables, intensity.data(), overrideValue.data()});
}

std::array<uint8_t, DmxEngine::numChannels> DmxEngine::getOutFrame() const
{
    const juce::ScopedLock sl(engineCritSect);
    return merge.frame();
}

// ---------------------------------------------------------------------------------------------
// Channel tables

void DmxEngine::setChannelTables(const ChannelTables& newTables)
{
    const juce::ScopedLock sl(engineCritSect);
    tables = newTables;
    // The intensity flags are derived from the categories and must change under the same lock as
    // the tables, or a frame could merge new channels by old rules.
    for (unsigned ch = 0; ch < numChannels; ++ch)
        intensity[ch] = isIntensityCategory(tables.category[ch]) ? 1 : 0;
}

ChannelTables DmxEngine::getChannelTables() const
{
    const juce::ScopedLock sl(engineCritSect);
    return tables;
}

int DmxEngine::getChannelCategory(unsigned int channel) const
{
    if (channel >= numChannels)
        return 0;
    const juce::ScopedLock sl(engineCritSect);
    return tables.category[channel];
}

int DmxEngine::getChannelSubcategory(unsigned int channel) const
{
    if (channel >= numChannels)
        return 0;
    const juce::ScopedLock sl(engineCritSect);
    return tables.subcategory[channel];
}

uint8_t DmxEngine::getDefaultValue(unsigned int channel) const
{
    if (channel >= numChannels)
        return 0;
    const juce::ScopedLock sl(engineCritSect);
    return tables.defaultValue[channel];
}

uint8_t DmxEngine::getHeldValue(unsigned int channel) const
{
    if (channel >= numChannels)
        return 0;
    const juce::ScopedLock sl(engineCritSect);
    return tables.heldValue[channel];
}

bool DmxEngine::isInverted(unsigned int channel) const
{
    if (channel >= numChannels)
        return false;
    const juce::ScopedLock sl(engineCritSect);
    return tables.invert[channel] != 0;
}

void DmxEngine::resetHeldValues()
{
    const juce::ScopedLock sl(engineCritSect);
    tables.heldValue = tables.defaultValue;
}

void DmxEngine::setOverrideValue(unsigned int channel, int value)
{
    if (channel >= numChannels)
        return;
    const juce::ScopedLock sl(engineCritSect);
    // Any negative value releases the channel and large ones are capped: -5 stores -1, 300 stores
    // 255.
    overrideValue[channel] = value < 0 ? -1 : std::min(value, 255);
}

int DmxEngine::getOverrideValue(unsigned int channel) const
{
    if (channel >= numChannels)
        return -1;
    const juce::ScopedLock sl(engineCritSect);
    return overrideValue[channel];
}

void DmxEngine::clearOverrides()
{
    const juce::ScopedLock sl(engineCritSect);
    overrideValue.fill(-1);
}

// ---------------------------------------------------------------------------------------------
// Frame rate

double DmxEngine::getEngineFreq() const
{
    const juce::ScopedLock rl(rateCritSect);
    return engineFreq;
}

void DmxEngine::setEngineFreq(double framesPerSecond)
{
    // NaN would pass through the clamp below unchanged, so non-finite rates are dropped here and
    // the current one stays.
    if (!std::isfinite(framesPerSecond))
        return;
    const juce::ScopedLock rl(rateCritSect);
    if (framesPerSecond != engineFreq)
    {
        // Flag and rate change under one lock, so the frame loop never sees the flag without its
        // rate. 0.5 is stored as 1, 100 as 40.
        rateApplied = false;
        engineFreq = std::clamp(framesPerSecond, 1.0, 40.0);
    }
}

bool DmxEngine::isEngineFreqApplied() const
{
    const juce::ScopedLock rl(rateCritSect);
    return rateApplied;
}

// ---------------------------------------------------------------------------------------------
// Frame loop

void DmxEngine::run()
{
    TermMsg(TRANS("[DMX engine] Started!"), false);
    ThreadPriority priority;
    priority.raise();
    FrameTimer timer;
    // A provisional start: rateApplied is false at first, so the first iteration re-bases on
    // engineFreq and logs it.
    timer.rebase(clock->nowUs(), 24.0);
    while (!threadShouldExit())
        runFrameIteration(timer, priority);
}

void DmxEngine::runFrameIteration(FrameTimer& timer, ThreadPriority& priority)
{
    // Read once, so pacing and sending treat the whole iteration alike even if render mode changes
    // during the frame.
    const bool rendering = isRenderMode();
    juce::String rateLine;
    {
        const juce::ScopedLock rl(rateCritSect);
        if (!rateApplied)
        {
            timer.rebase(clock->nowUs(), engineFreq);
            rateApplied = true;
            // Only built here; it is logged after the lock is released, so callers asking for the
            // rate do not wait for the message.
            rateLine = TRANS("[DMX engine] DMX frame rate = ") + rateText(engineFreq) +
                       TRANS(" (defined in File>Preferences)");
        }
        else if (renderedLastFrame && !rendering)
            timer.rebase(clock->nowUs(), engineFreq); // no burst to catch up the rendering's time
    }
    renderedLastFrame = rendering;
    if (rateLine.isNotEmpty())
        TermMsg(rateLine, false);

    priority.setRunningFlatOut(rendering);
    // No deadline is drawn while rendering, so the timer stays where rendering found it. That is
    // why the first normal iteration afterwards re-bases.
    const int64_t deadline = rendering ? 0 : timer.nextDeadline();

    // The time stamp the USB interfaces' MIDI input will carry.
    const int64_t frameTimeUs = clock->nowUs();

    {
        // computeFrame takes this lock again; holding it around the whole block keeps another
        // thread's calculateFrame from replacing the frame between computing, recording and
        // copying it.
        const juce::ScopedLock sl(engineCritSect);
        computeFrame(true);
        // The rendered layer's reset inside the frame ends render mode: no record then.
        if (isRenderMode())
            showRecorder.addFrame(merge.frame().data(), getEngineFreq());
        sendFrame = merge.frame();
        MonitorFeed::instance().deliver(merge.frame().data()); // the DMX output window, when open
    }

    // Sent from the copy with engineCritSect released, so a slow output does not block threads
    // that write layers or tables.
    outputs.send(sendFrame.data(), rendering, frameTimeUs);
    ++framesRun;

    // While rendering for the standalone box the next frame follows at once.
    if (rendering)
        return;
    clock->sleepUntil(deadline, [this] { return threadShouldExit(); });
}

// ---------------------------------------------------------------------------------------------
// Standalone show rendering

void DmxEngine::renderCuelistToMk2Show(DmxEngineLayer* layer, float framesPerSecond, int channelCount)
{
    // Under engineCritSect the engine thread sees the rate, the new image, the flag and
    // the started cuelist all at once: its first recorded frame is the cuelist's first.
    const juce::ScopedLock sl(engineCritSect);
    storeRenderRate(framesPerSecond);
    showRecorder.start(channelCount);
    renderMode.store(true);
    // Without a layer, render mode still starts and frames are recorded, but no cuelist is
    // started.
    if (layer != nullptr)
        layer->startCuelist();
}

void DmxEngine::endRenderMode(double framesPerSecond)
{
    // The rate is stored before the flag drops, so when the loop sees rendering has ended it
    // re-bases on this rate and not the rendering one. A non-finite rate is ignored, yet render
    // mode still ends.
    storeRenderRate(framesPerSecond);
    renderMode.store(false);
}

void DmxEngine::storeRenderRate(double framesPerSecond)
{
    // Unannounced: the frame loop neither logs it nor re-bases its deadlines.
    if (!std::isfinite(framesPerSecond))
        return;
    const juce::ScopedLock rl(rateCritSect);
    engineFreq = std::clamp(framesPerSecond, 1.0, 40.0);
}

juce::MemoryBlock DmxEngine::getMk2ShowImage() const
{
    const juce::ScopedLock sl(engineCritSect);
    return showRecorder.getImage();
}

// ---------------------------------------------------------------------------------------------
// Outputs

void DmxEngine::setUsbInputSink(UsbInputSink* sink)
{
    outputs.setUsbInputSink(sink);
}

void DmxEngine::killComms()
{
    outputs.close();
}

void DmxEngine::initialiseComms()
{
    // The one place the engine reads the show: the rows, then the work on them.
    ThingModel things;
    const auto outputRows = things.getThings("DmxOutput");
    std::vector<juce::String> refreshRateRows;
    // Without output rows openOutputs ignores the refresh rate, so the second query is spared.
    if (!outputRows.empty())
        refreshRateRows = things.getThings("DmxRefreshRate");
    openOutputs(outputRows, refreshRateRows);
}

void DmxEngine::openOutputs(const std::vector<juce::String>& outputRows,
                            const std::vector<juce::String>& refreshRateRows)
{
    outputs.open(outputRows);
    if (!outputRows.empty())
        applyRefreshRate(refreshRateRows);
}

void DmxEngine::applyRefreshRate(const std::vector<juce::String>& refreshRateRows)
{
    // Starts from the current rate, so with no row the call below finds no change and the loop
    // does not re-base.
    double rate = getEngineFreq();
    if (!refreshRateRows.empty())
    {
        int thingId = 0;
        int* ints[] = {&thingId};
        double* doubles[] = {&rate};
        // Only the first row counts. The id is read just to get past it: "12|30" gives rate 30,
        // which setEngineFreq then checks and clamps.
        scanRecordFields(refreshRateRows.front(), "%d|%f", ints, doubles);
    }
    setEngineFreq(rate);
}
