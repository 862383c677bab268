#include "ui/ExportMk2Task.h"

ExportMk2Task::ExportMk2Task(Mk2ShowMemory& memory, const Mk2Export::Settings& settings, DmxEngine* engine)
    : juce::ThreadWithProgressWindow(TRANS("Download cuelist to LINK Mk2"), true, true, -1, {}, nullptr),
      exporter(memory, settings, engine)
{
}

ExportMk2Task::~ExportMk2Task()
{
    stopThread(-1);
}

void ExportMk2Task::run()
{
    exporter.run(*this);
}

void ExportMk2Task::exportProgress(double fraction, const juce::String& status)
{
    setProgress(fraction);
    setStatusMessage(status);
}
