/*
 * Hands the window to the task as its progress sink; the runner's window is a local that lasts
 * until the modal run returns.
 */
#include "ui/UsbConnectProgress.h"

UsbConnectProgress::UsbConnectProgress(UsbLinkConnectTask& t)
    : juce::ThreadWithProgressWindow(TRANS("Connecting to Torvex DMX hardware"), false, false, -1, {},
                                     nullptr),
      task(t)
{
}

UsbConnectProgress::~UsbConnectProgress()
{
    // Waits without a time limit, because the worker still uses this window.
    stopThread(-1);
}

void UsbConnectProgress::run()
{
    task.run(this);
}

void UsbConnectProgress::Runner::runConnect(UsbLinkConnectTask& task)
{
    UsbConnectProgress window(task);
    window.runThread(juce::Thread::Priority::normal);
}
