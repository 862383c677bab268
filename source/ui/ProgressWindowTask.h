#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Work on a worker thread behind a modal progress window with a bar and a Cancel
// (Escape presses it). The worker reports through `report` and hears the Cancel as
// threadShouldExit(); a cancel waits for the worker, which is never killed, so each
// task says how soon its worker stops. Each task's destructor stops the worker
// before the members it uses go.
class ProgressWindowTask : public juce::ThreadWithProgressWindow
{
protected:
    explicit ProgressWindowTask(const juce::String& title);

    // On the worker: the bar's fraction and the line under the title.
    void report(double fraction, const juce::String& status);
};
