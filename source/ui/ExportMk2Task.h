#pragma once

#include "rendering/Mk2Export.h"

#include "ui/ProgressWindowTask.h"

// One download of a cuelist into a LINK Mk2 behind a modal progress window with a
// cancel button: the export runs on the window's worker thread. A cancel waits for the
// worker however long it takes (it is never killed), which stops at its next check:
// the next cue while converting the cuelist, a quarter of a second at most while
// rendering, one erased block or written page otherwise.
class ExportMk2Task : public ProgressWindowTask, private Mk2Export::Progress
{
public:
    // engine: by default DmxEngine::instance(). The memory outlives the task.
    ExportMk2Task(Mk2ShowMemory& memory, const Mk2Export::Settings& settings, DmxEngine* engine = nullptr);
    ~ExportMk2Task() override { stopThread(-1); }

    void run() override;

    int getResult() const { return exporter.getResult(); }
    bool wasCancelled() const { return exporter.wasCancelled(); }
    uint32_t getImageSize() const { return exporter.getImageSize(); }
    uint32_t getMemoryCapacity() const { return exporter.getMemoryCapacity(); }

private:
    void exportProgress(double fraction, const juce::String& status) override { report(fraction, status); }
    bool exportCancelled() override { return threadShouldExit(); }

    Mk2Export exporter;
};
