/*
 * Puts one cuelist into the show memory in a fixed order: convert it to a record, render it to an
 * image at falling rates until it fits, erase, complete the header, write. Nothing is erased
 * before an image fits, so a show that is too large leaves the memory as it was. The stages run on
 * the caller's thread except the rendering, which the engine does while renderPass waits for
 * engineChanged to announce the layer's reset. A cancelled run leaves result at done, so a caller
 * must look at both result and the cancelled flag.
 */
#include "rendering/Mk2Export.h"

#include "base/TermMsg.h"
#include "database/CuelistModel.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "engine/EngineLocks.h"
#include "fixtures/FdModels.h"
#include "fixtures/FixtureProxyFactory.h"
#include "rendering/CuelistRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float fullQuality = 40.0f;  // frames per second
constexpr float lowestQuality = 5.0f; // below this the show is too large
constexpr double rateAfterRender = 24.0;
constexpr int pollMs = 250;
constexpr uint32_t eraseBlockSize = 65536;
} // namespace

Mk2Export::Mk2Export(Mk2ShowMemory& showMemory, const Settings& exportSettings, DmxEngine* dmxEngine)
    : memory(showMemory), settings(exportSettings),
      engine(dmxEngine != nullptr ? dmxEngine : DmxEngine::instance())
{
    layer = std::make_unique<DmxEngineLayer>(engine);
    layer->addEngineObs(this);
    {
        const juce::ScopedLock sl(engineCritSect);
        layer->inactive = false;
    }
    engine->addLayer(layer.get());
}

Mk2Export::~Mk2Export()
{
    // The engine thread may be posting the layer's reset right now.
    leaveAllObservables();
    // The engine has to let go of the layer before it is freed, or it would keep a pointer to a
    // dead object.
    engine->removeLayer(layer.get());
    layer.reset();
}

void Mk2Export::engineChanged(EngineObservable*, CuelistState state, CuelistReason, unsigned int)
{
    if (state != cuelistReset)
        return;
    engine->endRenderMode(rateAfterRender);
    // The flag is set before the signal, so the thread woken in renderPass finds it set and leaves
    // its loop.
    renderingDone = true;
    renderingEnded.signal();
}

int Mk2Export::universeOneChannelCount()
{
    auto* factory = FixtureProxyFactory::getInstance();
    const auto ids = TalvoDatabase::getInstance()->getIdList("SELECT PatchedFixtureID FROM PatchedFixtures");
    int last = 0, leftOut = 0;
    for (int id : ids)
    {
        const FixtureProxy* proxy = factory->getProxyRef(id);
        // Skipped ahead of the universe test, so a fixture without a definition does not add to
        // the console line's number either.
        if (proxy == nullptr || !proxy->definitionFound)
            continue;
        if (proxy->universe != 0)
        {
            ++leftOut;
            continue;
        }
        const int count = (int)FdFixtureModeModel(proxy->fixtureModeId).getChannels().size();
        // startChannel counts from 0, so start 10 with 5 channels gives 15, the number of channels
        // needed to reach its last one. Start 500 with 20 channels gives 520, which the clamp
        // below brings to 512.
        last = std::max(last, proxy->startChannel + count);
    }
    if (leftOut > 0)
        TermMsg(TRANS("[LINK Mk2] The standalone show plays universe 1 only: ") + juce::String(leftOut) +
                    TRANS(" fixture(s) patched on other universes are left out"),
                false);
    return std::clamp(last, 0, 512);
}

float Mk2Export::reducedQuality(float quality, uint32_t size, uint32_t capacity)
{
    // An image twice the capacity at 40 frames per second gives 40 / 2 - 1 = 19. The extra 1 makes
    // the rate drop clearly even when the image is barely too large, so the loop in run cannot
    // linger near one rate. With a capacity of 0 the ratio is infinite and the result -1, which
    // run reports as too large.
    return quality / ((float)size / (float)capacity) - 1.0f;
}

void Mk2Export::report(double fraction)
{
    progress->exportProgress(std::clamp(fraction, 0.0, 1.0), status);
}

bool Mk2Export::isCancelled()
{
    // The first true is kept and progress is not asked again, so every later check in the run
    // agrees.
    if (!cancelled && progress->exportCancelled())
        cancelled = true;
    return cancelled;
}

void Mk2Export::run(Progress& p)
{
    progress = &p;
    result = done;
    cancelled = false;
    status = "Convert cuelist, 100% quality...";
    report(0.0);

    const CuelistModel cuelist(settings.cuelistId);
    // Converting runs every cue's effect scripts: a long cuelist takes a while.
    auto converted = CuelistRenderer(engine).renderCuelist(cuelist, [this] { return isCancelled(); });
    // A stopped conversion returns only the cues finished so far, which must not be loaded as if
    // they were the whole list.
    if (cancelled)
        return;
    layer->loadCuelist(converted);
    int64_t totalMs = 0;
    {
        const juce::ScopedLock sl(engineCritSect);
        for (const auto& cue : layer->cuelist.cues)
            totalMs += cue.durationUs() / 1000;
    }
    const int channelCount = universeOneChannelCount();

    // Without the capacity nothing can be fitted; the box is as good as unreachable.
    bool busy = false;
    if (!memory.showQuery(memoryCapacity, busy))
    {
        result = erasingFailed;
        return;
    }

    float quality = fullQuality;
    for (;;)
    {
        if (!renderPass(quality, channelCount, totalMs))
            return;
        imageSize = (uint32_t)engine->getMk2ShowImage().getSize();
        const bool fits = imageSize <= memoryCapacity;
        if (!fits)
            quality = reducedQuality(quality, imageSize, memoryCapacity);
        // The rate changes only after an image that did not fit, so this never turns away one that
        // does. It stops a rate below the limit before a pass is spent on it.
        if (quality < lowestQuality)
        {
            result = tooLarge;
            return;
        }
        if (fits)
            break;
    }

    if (!erase())
        return;

    // The header is filled in on this copy of the last pass's image, the one that fitted.
    juce::MemoryBlock image = engine->getMk2ShowImage();
    completeHeader(image, channelCount);
    write(image);
}

bool Mk2Export::renderPass(float quality, int channelCount, int64_t totalMs)
{
    // A rate of 19 shows as 47%: 19 * 100 / 40 is 47.5, and the cast drops the fraction.
    status = quality == fullQuality
                 ? juce::String("Rendering cuelist @ full quality")
                 : "Too large, trying quality = " + juce::String((int)(quality * 100.0f / fullQuality)) + "%";
    report(0.0);
    // Cleared before the engine starts, or the end of the previous pass would end this one at
    // once.
    renderingDone = false;
    renderingEnded.reset();
    engine->renderCuelistToMk2Show(layer.get(), quality, channelCount);

    while (!renderingDone)
    {
        if (isCancelled())
        {
            // Render mode otherwise ends only when the layer's reset arrives, so a cancelled pass
            // has to end it here.
            engine->endRenderMode(rateAfterRender);
            return false;
        }
        int64_t timeMs;
        {
            const juce::ScopedLock sl(engineCritSect);
            timeMs = layer->cuelistTime / 1000;
        }
        // A cuelist of zero-length cues has no length to divide by.
        report(totalMs > 0 ? (double)timeMs / (double)totalMs : 0.0);
        // The wait ends early on the signal; its timeout only paces the progress reports and the
        // cancel checks. The loop condition alone decides that the pass is over.
        renderingEnded.wait(pollMs);
    }
    return true;
}

bool Mk2Export::erase()
{
    status = "Resetting Mk2 memory...";
    report(0.0);
    uint32_t size = 0;
    bool busy = false;
    if (!memory.showQuery(size, busy))
    {
        result = erasingFailed;
        return false;
    }
    // Rounds up to whole blocks: 65536 bytes give 1, 65537 give 2, and a size of 0 gives none, so
    // the erase then succeeds without touching the memory.
    const uint32_t blocks = (uint32_t)(size + (eraseBlockSize - 1)) / eraseBlockSize;
    for (uint32_t i = 0; i < blocks; ++i)
    {
        if (isCancelled())
            return false;
        // The wait follows each accepted erase, so the next block is not started while the memory
        // is still busy.
        if (!memory.eraseBlock((uint16_t)i) || !memory.waitWhileBusy())
        {
            result = erasingFailed;
            return false;
        }
        report((double)i / (double)blocks);
    }
    return true;
}

void Mk2Export::completeHeader(juce::MemoryBlock& image, int channelCount)
{
    // Magic and reserved bytes stay as rendering left them.
    Link2ShowHeader header;
    std::memcpy(header.bytes.data(), image.getData(), header.bytes.size());
    header.setName(CuelistModel(settings.cuelistId).getName());
    header.setChannelCount((uint16_t)channelCount);
    // Each record takes channelCount + 6 bytes: with 100 channels, 10600 bytes after the header
    // make 100 records. The 6 also keeps the divisor above zero when no fixture counts.
    header.setRecordCount((uint32_t)((image.getSize() - Link2ShowHeader::size) / (size_t)(channelCount + 6)));
    header.setFlags((uint8_t)((settings.port != 0 ? Link2ShowHeader::flagPortDmx2 : 0) |
                              (settings.playAtPowerOn ? Link2ShowHeader::flagPlayAtPowerOn : 0)));
    header.setLoopDelay(settings.loopDelay);
    header.setLoopCount(settings.loopCount);
    // Comes after every setter, so that the checksum is taken from the final header bytes.
    header.updateCrc();
    image.copyFrom(header.bytes.data(), 0, header.bytes.size());
}

void Mk2Export::write(const juce::MemoryBlock& image)
{
    status = "Downloading...";
    report(0.0);
    int offset = 0;
    while (!isCancelled())
    {
        if (!memory.writeShowData(offset, image))
        {
            result = writingFailed;
            return;
        }
        // writeShowData moves offset on itself and sets it to -1 once the image is complete, so it
        // must not be changed here.
        if (offset == -1)
        {
            report(1.0);
            return;
        }
        report((double)offset / (double)image.getSize());
    }
}
