/*
 * Signs up with the database singleton and passes on only the changes to one table, either
 * directly or through the async updater.
 */
#include "windows/PatchedFixturesWatch.h"

#include "database/TalvoDatabase.h"

PatchedFixturesWatch::PatchedFixturesWatch(std::function<void()> s) : sync(std::move(s))
{
    TalvoDatabase::getInstance()->addObs(this);
}

PatchedFixturesWatch::~PatchedFixturesWatch()
{
    cancelPendingUpdate();
    // A database already gone is not created again just to sign off.
    if (auto* db = TalvoDatabase::getInstanceWithoutCreating())
        db->deleteObs(this);
}

void PatchedFixturesWatch::dbChanged(const char* table, int, DbChangeType)
{
    if (juce::String(table) != "PatchedFixtures")
        return;
    if (juce::MessageManager::existsAndIsCurrentThread())
        sync();
    else
        triggerAsyncUpdate();
}
