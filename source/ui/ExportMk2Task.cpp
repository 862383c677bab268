/*
 * Runs the exporter on the progress window's thread, passing itself in to receive the progress.
 */
#include "ui/ExportMk2Task.h"

ExportMk2Task::ExportMk2Task(Mk2ShowMemory& memory, const Mk2Export::Settings& settings, DmxEngine* engine)
    : ProgressWindowTask(TRANS("Download cuelist to LINK Mk2")), exporter(memory, settings, engine)
{
}

void ExportMk2Task::run()
{
    exporter.run(*this);
}
