#include "ui/ImportOneTask.h"

ImportOneTask::ImportOneTask(const juce::String& manufacturer, const juce::String& fixture, unsigned int id)
    : juce::ThreadWithProgressWindow(TRANS("Importing fixture..."), true, true, -1, {}, nullptr),
      ownImport(std::make_unique<FixtureImport>(manufacturer, fixture, id)), import(*ownImport)
{
}

ImportOneTask::ImportOneTask(FixtureImport& import)
    : juce::ThreadWithProgressWindow(TRANS("Importing fixture..."), true, true, -1, {}, nullptr),
      import(import)
{
}

ImportOneTask::~ImportOneTask()
{
    stopThread(-1);
}

void ImportOneTask::run()
{
    fetched = import.fetch(*this);
}

void ImportOneTask::threadComplete(bool)
{
    import.write(fetched);
}

void ImportOneTask::importProgress(double fraction, const juce::String& status)
{
    setProgress(fraction);
    setStatusMessage(status);
}

void ImportOneTask::Runner::runImport(FixtureImport& import)
{
    ImportOneTask task(import);
    task.runThread(juce::Thread::Priority::normal);
}
