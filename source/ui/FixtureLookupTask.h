#pragma once

#include "fixtures/FixtureModeLookups.h"

#include "ui/ProgressWindowTask.h"

// The lookups of a show's unknown fixture modes behind a modal progress window with a
// Cancel: they run on the window's worker thread, and a cancel leaves the request
// under way within a tenth of a second or so.
class FixtureLookupTask : public ProgressWindowTask, private FixtureImport::Progress
{
public:
    explicit FixtureLookupTask(FixtureModeLookups& lookups);
    ~FixtureLookupTask() override { stopThread(-1); }

    void run() override;

private:
    void importProgress(double fraction, const juce::String& status) override { report(fraction, status); }
    bool importCancelled() override { return threadShouldExit(); }

    FixtureModeLookups& lookups;
};
