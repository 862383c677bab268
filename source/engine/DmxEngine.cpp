#include "engine/DmxEngine.h"

#include "base/PromptService.h"
#include "base/TermMsg.h"
#include "database/ThingModel.h"
#include "engine/EngineLocks.h"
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
        theInstance->setUsbInputSink(programUsbInputSink);
        theInstance->startThread();
    }
    return theInstance;
}

void DmxEngine::setProgramUsbInputSink(UsbInputSink* sink)
{
    std::lock_guard<std::mutex> lock(instanceMutex);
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
    liveOutput.reset();
}

// ---------------------------------------------------------------------------------------------
// Layers

void DmxEngine::addLayer(DmxEngineLayer* layer)
{
    const juce::ScopedLock sl(engineCritSect);
    layers.push_back(layer);
}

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
    ++frameDepth;
    struct DepthGuard
    {
        int& depth;
        ~DepthGuard() { --depth; }
    } depthGuard{frameDepth};

    outFrame.fill(0);
    touched.fill(0);
    if (!areFixturesReady())
        return;

    passLayers.assign(layers.begin(), layers.end());
    tickAndAddIntensities(advanceLayers);
    mergeHighestAndTopmost();
    blendAndRetireLayers();
    finishOutputValues();
}

void DmxEngine::tickAndAddIntensities(bool advanceLayers)
{
    const bool rendering = renderMode.load();
    for (auto* layer : passLayers)
    {
        if (advanceLayers)
            layer->tick(rendering);
        if (!layer->additive || layer->inactive || layer->paused)
            continue;
        layer->activeChannels.forEach(
            [&](unsigned ch)
            {
                if (intensity[ch] == 0)
                    return;
                const int sum = outFrame[ch] + layer->mergeValue(ch, true);
                outFrame[ch] = (uint8_t)std::min(255, sum);
                touched[ch] = 1;
            });
    }
}

void DmxEngine::mergeHighestAndTopmost()
{
    for (auto* layer : passLayers)
    {
        if (layer->inactive || layer->paused || layer->blend)
            continue;
        if (!layer->additive && layer->level == DmxEngineLayer::fullLevel)
        {
            mergeFullLevelLayer(*layer);
            continue;
        }
        const bool additive = layer->additive;
        layer->activeChannels.forEach(
            [&](unsigned ch)
            {
                if (intensity[ch] != 0)
                {
                    if (additive)
                        return;
                    const int e = layer->mergeValue(ch, true);
                    if (e >= outFrame[ch])
                    {
                        outFrame[ch] = (uint8_t)e;
                        touched[ch] = 1;
                    }
                }
                else
                {
                    outFrame[ch] = (uint8_t)layer->mergeValue(ch, false);
                    touched[ch] = 1;
                }
            });
    }
}

// The common case of the pass above: at full level a layer's value is the same on
// intensity and other channels, and runs of 64 driven channels go through a loop
// without branches that the compiler can vectorise.
void DmxEngine::mergeFullLevelLayer(const DmxEngineLayer& layer)
{
    const uint8_t* const values = layer.values.data();
    const int16_t* const offsets = layer.oscOffsets.data();
    uint8_t* const out = outFrame.data();
    uint8_t* const written = touched.data();
    const uint8_t* const highest = intensity.data();
    const auto merge = [&](unsigned ch)
    {
        const int v = std::clamp(values[ch] + offsets[ch], 0, 255);
        // Highest takes precedence on intensity channels, this layer elsewhere.
        const bool take = highest[ch] == 0 || v >= out[ch];
        out[ch] = take ? (uint8_t)v : out[ch];
        written[ch] |= (uint8_t)take;
    };
    layer.activeChannels.forEachWord(
        [&](unsigned first, uint64_t bits)
        {
            if (bits == ~uint64_t{0})
            {
                for (unsigned ch = first; ch < first + 64; ++ch)
                    merge(ch);
                return;
            }
            while (bits != 0)
            {
                merge(first + (unsigned)std::countr_zero(bits));
                bits &= bits - 1;
            }
        });
}

void DmxEngine::blendAndRetireLayers()
{
    for (auto* layer : passLayers)
    {
        if (!layer->inactive && !layer->paused && layer->blend)
        {
            const int64_t rest = DmxEngineLayer::fullLevel - layer->level;
            layer->activeChannels.forEach(
                [&](unsigned ch)
                {
                    const int64_t e = layer->mergeValue(ch, intensity[ch] != 0);
                    const int64_t v = e + outFrame[ch] * rest / DmxEngineLayer::fullLevel;
                    outFrame[ch] = (uint8_t)std::clamp<int64_t>(v, 0, 255);
                    touched[ch] = 1;
                });
        }
        if (layer->autoFade == nullptr && layer->level == 0)
            layer->inactive = true;
    }
}

void DmxEngine::finishOutputValues()
{
    const int gm = getGrandMaster();
    for (unsigned ch = 0; ch < numChannels; ++ch)
    {
        int v = outFrame[ch];
        if (tables.invert[ch] != 0)
            v = 255 - v;
        if (touched[ch] != 0)
            tables.heldValue[ch] = (uint8_t)v;
        else
            v = tables.heldValue[ch];
        if (intensity[ch] != 0)
            v = v * gm / 255;
        if (overrideValue[ch] >= 0)
            v = overrideValue[ch];
        outFrame[ch] = (uint8_t)v;
    }
}

std::array<uint8_t, DmxEngine::numChannels> DmxEngine::getOutFrame() const
{
    const juce::ScopedLock sl(engineCritSect);
    return outFrame;
}

// ---------------------------------------------------------------------------------------------
// Channel tables

void DmxEngine::setChannelTables(const ChannelTables& newTables)
{
    const juce::ScopedLock sl(engineCritSect);
    tables = newTables;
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
    if (!std::isfinite(framesPerSecond))
        return;
    const juce::ScopedLock rl(rateCritSect);
    if (framesPerSecond != engineFreq)
    {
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
    timer.rebase(clock->nowUs(), 24.0);
    while (!threadShouldExit())
        runFrameIteration(timer, priority);
}

void DmxEngine::runFrameIteration(FrameTimer& timer, ThreadPriority& priority)
{
    const bool rendering = isRenderMode();
    juce::String rateLine;
    {
        const juce::ScopedLock rl(rateCritSect);
        if (!rateApplied)
        {
            timer.rebase(clock->nowUs(), engineFreq);
            rateApplied = true;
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
    const int64_t deadline = rendering ? 0 : timer.nextDeadline();

    // The time stamp the USB interfaces' MIDI input will carry.
    const int64_t frameTimeUs = clock->nowUs();

    {
        const juce::ScopedLock sl(engineCritSect);
        computeFrame(true);
        // The rendered layer's reset inside the frame ends render mode: no record then.
        if (isRenderMode())
            showRecorder.addFrame(outFrame.data(), getEngineFreq());
        sendFrame = outFrame;
        MonitorFeed::instance().deliver(outFrame.data()); // the DMX output window, when open
    }

    sendOutputs(sendFrame.data(), rendering, frameTimeUs);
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
    if (layer != nullptr)
        layer->startCuelist();
}

void DmxEngine::endRenderMode(double framesPerSecond)
{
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

void DmxEngine::sendOutputs(const uint8_t* frame, bool rendering, int64_t frameTimeUs)
{
    const juce::ScopedLock ol(outputsCritSect);
    // The USB interfaces' MIDI and footswitch input, every frame, also while rendering.
    for (auto& usb : usbOutputs)
        usb->readMidiData((uint64_t)std::max<int64_t>(frameTimeUs, 0), usbInputSink);
    for (auto& usb : usbOutputs)
        usb->processFswData(usbInputSink);
    if (rendering)
        return;
    for (auto& artnet : artnetOutputs)
        artnet->sendFrame(frame);
    for (auto& usb : usbOutputs)
        if (usb->isConnected())
            usb->handFrame(frame);
}

void DmxEngine::setUsbInputSink(UsbInputSink* sink)
{
    const juce::ScopedLock ol(outputsCritSect);
    usbInputSink = sink;
}

void DmxEngine::killComms()
{
    std::vector<std::unique_ptr<ArtnetComms>> artnet;
    std::vector<std::unique_ptr<DmxUsbLinkComms>> usb;
    {
        const juce::ScopedLock ol(outputsCritSect);
        artnet.swap(artnetOutputs);
        usb.swap(usbOutputs);
    }
    // Closed outside the lock: a driver waits for its thread and drains its tty, and the
    // engine thread must not wait for that at its output step.
    artnet.clear();
    usb.clear();
}

void DmxEngine::openArtnet(const DmxOutputRecord& record)
{
    auto artnet = std::make_unique<ArtnetComms>(record);
    TermMsg(artnet->describe(), false);
    artnet->open();
    artnetOutputs.push_back(std::move(artnet));
}

void DmxEngine::initialiseComms()
{
    // The one place the engine reads the show: the rows, then the work on them.
    ThingModel things;
    const auto outputRows = things.getThings("DmxOutput");
    std::vector<juce::String> refreshRateRows;
    if (!outputRows.empty())
        refreshRateRows = things.getThings("DmxRefreshRate");
    openOutputs(outputRows, refreshRateRows);
}

void DmxEngine::openOutputs(const std::vector<juce::String>& outputRows,
                            const std::vector<juce::String>& refreshRateRows)
{
    killComms();

    if (outputRows.empty())
    {
        PromptService::showMessage(
            TRANS("No hardware configured"),
            TRANS(
                "No DMX output connections are defined for this show - no DMX data will be transmitted! Open "
                "the Preferences window, and define at least one Art-Net or USB DMX Link output."),
            PromptRequest::Icon::none);
        return;
    }

    for (const auto& row : outputRows)
    {
        const DmxOutputRecord record = DmxOutputRecord::read(row);
        if (record.kind == DmxOutputRecord::Kind::artnet && record.isUsable())
        {
            const juce::ScopedLock ol(outputsCritSect);
            openArtnet(record);
        }
        else if (record.kind == DmxOutputRecord::Kind::link || record.kind == DmxOutputRecord::Kind::link2)
        {
            // Connecting probes the interface for seconds and may show a box; the engine
            // thread keeps sending to the other outputs meanwhile, so the lock is taken
            // only to add the driver.
            auto usb = std::make_unique<DmxUsbLinkComms>(
                record.universeMask, (unsigned int)record.serialNumber, record.midiInput());
            const juce::ScopedLock ol(outputsCritSect);
            usbOutputs.push_back(std::move(usb));
        }
    }

    applyRefreshRate(refreshRateRows);
}

void DmxEngine::applyRefreshRate(const std::vector<juce::String>& refreshRateRows)
{
    double rate = getEngineFreq();
    if (!refreshRateRows.empty())
    {
        int thingId = 0;
        int* ints[] = {&thingId};
        double* doubles[] = {&rate};
        scanRecordFields(refreshRateRows.front(), "%d|%f", ints, doubles);
    }
    setEngineFreq(rate);
}
