/*
 * Inserts patched fixtures, finds them by device number and reads their custom names up to a fixed
 * length.
 */
#include "database/PatchedFixtureModel.h"

#include "database/TalvoDatabase.h"

PatchedFixtureModel::PatchedFixtureModel(int rowId) : DbModel(rowId, "PatchedFixtures", "PatchedFixtureID") {}

void PatchedFixtureModel::createPatchedFixture(int fixtureModeId, int universe, int channel, int deviceNumber,
                                               const juce::String& customName)
{
    auto* database = TalvoDatabase::getInstance();
    database->execQuery("INSERT INTO PatchedFixtures(FixtureModeID, CustomName, DmxUniverse, DmxChannel, "
                        "DeviceNumber) VALUES(?,?,?,?,?)",
                        {fixtureModeId, customName, universe, channel, deviceNumber});
    // Set before the report, so that it is made for the new row.
    id = database->lastInsertId();
    reportChange(dbChangeComplete);
}

void PatchedFixtureModel::getFromDeviceNumber(int deviceNumber)
{
    // The id is replaced whatever the outcome, so a miss loses the row the model named before.
    id = TalvoDatabase::getInstance()
             ->execQuery("SELECT PatchedFixtureID FROM PatchedFixtures WHERE DeviceNumber=?", {deviceNumber})
             .getIntField(0);
}

// substr counts characters from 1, so a stored name of 300 characters gives its first 256.
juce::String PatchedFixtureModel::getCustomName() const
{
    // Cut by SQLite, so a huge stored name is never copied whole.
    return TalvoDatabase::getInstance()
        ->execQuery("SELECT substr(CustomName, 1, ?) FROM PatchedFixtures WHERE PatchedFixtureID=?",
                    {maxShownNameLength, id})
        .getTextField(0);
}
