#include "scripting/ScriptShowData.h"

#include "database/GroupModel.h"
#include "database/PatchedFixtureModel.h"
#include "database/TalvoDatabase.h"
#include "fixtures/FdModels.h"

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
    if (groupId < 1 || openShow() == nullptr)
        return {};
    return GroupModel::stored(groupId).getGroupDeviceNumbers();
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
    // The generic dimmer (mode -1) has one channel without a library row: no dimmer here.
    for (auto& channel : FdFixtureModeModel(fixture.getIntField("FixtureModeID")).getChannels())
        if (channel.getIntField("Category") == 7 || channel.getStringField("Name") == "Dimmer")
            return true;
    return false;
}
