/*
 * Splits one import over two threads: run() fetches on the worker and leaves the outcome in an
 * atomic flag, and threadComplete() passes that flag to write() whatever its value.
 */
#include "ui/ImportOneTask.h"

#include "ui/FixtureLookupTask.h"

// ownImport is declared before import, so the object exists when the reference binds to it.
ImportOneTask::ImportOneTask(const juce::String& manufacturer, const juce::String& fixture, unsigned int id)
    : ProgressWindowTask(TRANS("Importing fixture...")),
      ownImport(std::make_unique<FixtureImport>(manufacturer, fixture, id)), import(*ownImport)
{
}

ImportOneTask::ImportOneTask(FixtureImport& import)
    : ProgressWindowTask(TRANS("Importing fixture...")), import(import)
{
}

void ImportOneTask::run()
{
    fetched = import.fetch(*this);
}

void ImportOneTask::threadComplete(bool)
{
    import.write(fetched);
}

void ImportOneTask::Runner::runImport(FixtureImport& import)
{
    ImportOneTask task(import);
    task.runThread(juce::Thread::Priority::normal);
}

void ImportOneTask::Runner::runLookups(FixtureModeLookups& lookups)
{
    FixtureLookupTask task(lookups);
    task.runThread(juce::Thread::Priority::normal);
}
