#pragma once

#include "fixtures/FixtureImport.h"

#include "ui/ProgressWindowTask.h"

// One fixture import behind a modal progress window: the fetch runs on the window's
// worker thread, the write on the message thread once the worker has ended. A cancel
// waits for the worker instead of killing it: the fetch stops before its next request,
// and a request under way hears the cancel within a tenth of a second or so and is
// broken off.
class ImportOneTask : public ProgressWindowTask, private FixtureImport::Progress
{
public:
    ImportOneTask(const juce::String& manufacturerName, const juce::String& fixtureName,
                  unsigned int onlineFixtureId);
    ~ImportOneTask() override { stopThread(-1); }

    void run() override;

    bool wasSuccessful() const { return import.wasSuccessful(); }
    juce::String getFailure() const { return import.getFailure(); }
    const juce::StringArray& getSkipped() const { return import.getSkipped(); }

    // The program's runner: each import behind its own progress window, and the
    // lookups of a show's unknown modes behind theirs.
    class Runner : public FixtureImportRunner
    {
    public:
        void runImport(FixtureImport& import) override;
        void runLookups(FixtureModeLookups& lookups) override;
    };

private:
    explicit ImportOneTask(FixtureImport& import);
    void threadComplete(bool userPressedCancel) override;
    void importProgress(double fraction, const juce::String& status) override { report(fraction, status); }
    bool importCancelled() override { return threadShouldExit(); }

    std::unique_ptr<FixtureImport> ownImport;
    FixtureImport& import;
    std::atomic<bool> fetched{false};
};
