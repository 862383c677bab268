#pragma once

#include "engine/UsbLinkConnectTask.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A USB interface connection behind a modal progress window, without bar or cancel
// button: the task runs on the window's worker thread while the message thread waits.
class UsbConnectProgress : public juce::ThreadWithProgressWindow, private UsbLinkConnectTask::Progress
{
public:
    explicit UsbConnectProgress(UsbLinkConnectTask& task);
    ~UsbConnectProgress() override;

    void run() override;

    // The program's runner.
    class Runner : public UsbLinkConnectTask::Runner
    {
    public:
        void runConnect(UsbLinkConnectTask& task) override;
    };

private:
    void connectStatus(const juce::String& status) override { setStatusMessage(status); }

    UsbLinkConnectTask& task;
};
