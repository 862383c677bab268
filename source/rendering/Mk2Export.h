#pragma once

#include "engine/DmxEngineLayer.h"
#include "engine/EngineObservable.h"
#include "engine/Link2ShowHeader.h"
#include "engine/Mk2ShowMemory.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>

class DmxEngine;

// Downloads one cuelist of the open show into the show memory of a LINK Mk2: renders
// it into a standalone show image at 40 frames per second, and again at a lower rate
// chosen from the size ratio while the image is larger than the memory (giving up
// below 5 frames per second); then erases the memory in 64 KB blocks, completes the
// image's header page and writes the image page by page.
//
// The export owns an engine layer of its own, at the top of the engine's layers from
// construction to destruction. run() belongs on a worker thread while the message
// thread waits (it reads the show database); the rendering itself happens on the
// engine thread.
class Mk2Export : private EngineObserver
{
public:
    enum Result : int
    {
        done = 0,
        tooLarge = 1,
        writingFailed = 2,
        erasingFailed = 3
    };

    struct Settings
    {
        int cuelistId = -1;
        uint8_t port = 0; // 0 DMX1, 1 DMX2
        bool playAtPowerOn = false;
        uint8_t loopDelay = 0; // seconds
        uint16_t loopCount = Link2ShowHeader::loopForever;
    };

    // Told of the export's progress, on the thread that runs it.
    class Progress
    {
    public:
        virtual ~Progress() = default;
        virtual void exportProgress(double fraction, const juce::String& status) = 0;
        // Asked before converting each cue, while rendering (four times a second),
        // before each erased block and before each written page: true ends the export
        // there, leaving what was already erased or written.
        virtual bool exportCancelled() = 0;
    };

    // engine: by default DmxEngine::instance(). The memory outlives the export.
    Mk2Export(Mk2ShowMemory& memory, const Settings& settings, DmxEngine* engine = nullptr);
    ~Mk2Export() override;

    Mk2Export(const Mk2Export&) = delete;
    Mk2Export& operator=(const Mk2Export&) = delete;

    void run(Progress& progress);

    int getResult() const { return result; }
    bool wasCancelled() const { return cancelled; }
    uint32_t getImageSize() const { return imageSize; }
    uint32_t getMemoryCapacity() const { return memoryCapacity; }

    // N: the channels of universe 1 the records carry, up to the highest start +
    // channel count of a fixture patched there, at most 512. The box plays one
    // universe, so fixtures elsewhere are left out, with a console line saying how many.
    static int universeOneChannelCount();

    // The next rendering rate when an image of imageSize did not fit into capacity.
    static float reducedQuality(float quality, uint32_t imageSize, uint32_t capacity);

private:
    void engineChanged(EngineObservable* layer, CuelistState state, CuelistReason reason,
                       unsigned int timeMs) override;

    void report(double fraction);
    bool isCancelled();
    // False when a rendering pass was cancelled.
    bool renderPass(float quality, int channelCount, int64_t totalMs);
    bool erase();
    void completeHeader(juce::MemoryBlock& image, int channelCount);
    void write(const juce::MemoryBlock& image);

    Mk2ShowMemory& memory;
    const Settings settings;
    DmxEngine* engine;
    std::unique_ptr<DmxEngineLayer> layer;
    Progress* progress = nullptr;
    juce::String status;

    std::atomic<bool> renderingDone{false};
    juce::WaitableEvent renderingEnded;

    int result = done;
    bool cancelled = false;
    uint32_t imageSize = 0;
    uint32_t memoryCapacity = 0;
};
