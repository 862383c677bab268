#pragma once

#include "fixtures/FixtureImport.h"

#include <juce_gui_basics/juce_gui_basics.h>

// One fixture import behind a modal progress window: the fetch runs on the window's
// worker thread, the write on the message thread once the worker has ended. A cancel
// waits for the worker instead of killing it: the fetch stops before its next request,
// and a request under way hears the cancel within a tenth of a second or so and is
// broken off.
class ImportOneTask : public juce::ThreadWithProgressWindow, private FixtureImport::Progress
{
public:
    ImportOneTask(const juce::String& manufacturerName, const juce::String& fixtureName,
                  unsigned int onlineFixtureId);
    ~ImportOneTask() override;

    void run() override;

    bool wasSuccessful() const { return import.wasSuccessful(); }
    juce::String getFailure() const { return import.getFailure(); }
    const juce::StringArray& getSkipped() const { return import.getSkipped(); }

    // The program's runner: each import behind its own progress window.
    class Runner : public FixtureImportRunner
    {
    public:
        void runImport(FixtureImport& import) override;
    };

private:
    explicit ImportOneTask(FixtureImport& import);
    void threadComplete(bool userPressedCancel) override;
    void importProgress(double fraction, const juce::String& status) override;
    bool importCancelled() override { return threadShouldExit(); }

    std::unique_ptr<FixtureImport> ownImport;
    FixtureImport& import;
    std::atomic<bool> fetched{false};
};
