/*
 * Passes itself to the lookups as their progress and cancel interface.
 */
#include "ui/FixtureLookupTask.h"

FixtureLookupTask::FixtureLookupTask(FixtureModeLookups& l)
    : ProgressWindowTask(TRANS("Looking up unknown fixtures...")), lookups(l)
{
}

void FixtureLookupTask::run()
{
    lookups.fetch(*this);
}
