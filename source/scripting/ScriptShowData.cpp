#include "scripting/ScriptShowData.h"

#include "database/GroupModel.h"
#include "database/PatchedFixtureModel.h"
#include "database/TalvoDatabase.h"

namespace
{
// The open show, or null: the script thread never creates the database object.
TalvoDatabase* openShow()
{
    auto* database = TalvoDatabase::getInstanceWithoutCreating();
    return database != nullptr && database->isOpen ? database : nullptr;
}
} // namespace

std::vector<unsigned> ScriptShowData::groupDeviceNumbers(int groupId)
{
    std::vector<unsigned> numbers;
    auto* database = openShow();
    if (database == nullptr)
        return numbers;
    for (int number : database->getIdList(
             "SELECT DeviceNumber FROM GroupDevices WHERE GroupID=? ORDER BY OrderInGroup", {groupId}))
        numbers.push_back((unsigned)number);
    return numbers;
}

bool ScriptShowData::deviceHasDimmer(int deviceNumber)
{
    auto* database = openShow();
    if (database == nullptr)
        return false;
    PatchedFixtureModel fixture(0);
    fixture.getFromDeviceNumber(deviceNumber);
    if (fixture.id == 0)
        return false;
    // The generic dimmer (mode -1) has no library channels, so it counts as having none.
    const int modeId = fixture.getIntField("FixtureModeID");
    return database
               ->execQuery(
                   "SELECT COUNT(*) FROM FdChannels WHERE FixtureModeID=? AND (Category=7 OR Name='Dimmer')",
                   {modeId})
               .getIntField(0) > 0;
}
