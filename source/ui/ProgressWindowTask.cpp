/*
 * Sets up a cancellable progress window for a worker thread and hands on its reports.
 */
#include "ui/ProgressWindowTask.h"

ProgressWindowTask::ProgressWindowTask(const juce::String& title)
    : juce::ThreadWithProgressWindow(title, true, true, -1, {}, nullptr)
{
}

void ProgressWindowTask::report(double fraction, const juce::String& status)
{
    setProgress(fraction);
    setStatusMessage(status);
}
