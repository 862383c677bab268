/*
 * Stores a tweak as a row that links a look to a device group, with attribute values or an effect
 * in tables keyed by the tweak's id. createTweak must run first on an object that is to add
 * devices, because it sets the groupId that addDevicesToGroup uses; the other methods work from
 * the id alone. Deleting takes the dependent rows along, and the group too if it is private.
 */
#include "database/TweakModel.h"

#include "database/TalvoDatabase.h"

TweakModel::TweakModel(int rowId) : DbModel(rowId, "Tweaks", "TweakID") {}

bool TweakModel::createTweak(int lookId, int group, int sortOrder)
{
    auto* database = TalvoDatabase::getInstance();
    groupId = group;
    // Cleared before any insert, so that an early return does not leave the id of a former row.
    id = 0;
    if (groupId == -1)
    {
        // The group has to exist first because the tweak row stores its id.
        database->execQuery("INSERT INTO Groups(IsLibraryGroup, Name) VALUES(0,'')");
        groupId = database->lastInsertId();
        if (groupId == 0)
            return false;
    }
    return insertRow("INSERT INTO Tweaks(LookID, GroupID, SortOrder) VALUES(?,?,?)",
                     {lookId, groupId, sortOrder});
}

void TweakModel::deleteTweak()
{
    // Read before the deletes: getGroup finds the group through the tweak's own row, which is gone
    // afterwards.
    GroupModel group = getGroup();
    auto* database = TalvoDatabase::getInstance();
    database->execQuery("DELETE FROM AttributeValues WHERE TweakID=?", {id});
    database->execQuery("DELETE FROM Effects WHERE TweakID=?", {id});
    database->execQuery("DELETE FROM Tweaks WHERE TweakID=?", {id});
    // A library group stays when a tweak that uses it goes.
    if (group.id != 0 && !group.getIsLibraryGroup())
        group.deleteGroup();
}

GroupModel TweakModel::getGroup() const
{
    return GroupModel::stored(TalvoDatabase::getInstance()
                                  ->execQuery("SELECT GroupID FROM Tweaks WHERE TweakID = ?", {id})
                                  .getIntField(0));
}

bool TweakModel::isEffect() const
{
    return TalvoDatabase::getInstance()
               ->execQuery("SELECT COUNT(TweakID) FROM Effects WHERE TweakID=?", {id})
               .getIntField(0) > 0;
}

EffectModel TweakModel::getEffect() const
{
    const auto ids =
        TalvoDatabase::getInstance()->getIdList("SELECT EffectID FROM Effects WHERE TweakID = ?", {id});
    return EffectModel(ids.empty() ? 0 : ids.front());
}

std::vector<AttributeValueModel> TweakModel::getAttributeValues() const
{
    return TalvoDatabase::getInstance()->getModels<AttributeValueModel>(
        "SELECT AttrValueID FROM AttributeValues WHERE TweakID = ? ORDER BY AttrValueID", {id});
}

bool TweakModel::hasAttributeValue(int channel) const
{
    return TalvoDatabase::getInstance()
               ->execQuery("SELECT COUNT(Channel) FROM AttributeValues WHERE TweakID=? AND Channel=?",
                           {id, channel})
               .getIntField(0) > 0;
}

void TweakModel::addAttributeValue(int channel, int value)
{
    auto* database = TalvoDatabase::getInstance();
    // Looking first keeps one row per channel offset: setting channel 3 to 100 and then to 200
    // leaves a single row with 200.
    if (hasAttributeValue(channel))
        database->execQuery("UPDATE AttributeValues SET Value=? WHERE TweakID=? AND Channel=?",
                            {value, id, channel});
    else
        database->execQuery("INSERT INTO AttributeValues(TweakID, Channel, Value) VALUES(?,?,?)",
                            {id, channel, value});
    reportChange(dbChangeComplete);
}

void TweakModel::addDevicesToGroup(const std::vector<unsigned>& deviceNumbers)
{
    // Uses the member, not getGroup(). An object built from an id alone still has groupId 0 here.
    GroupModel(groupId).appendDevices(deviceNumbers);
    reportChange(dbChangeComplete);
}

void TweakModel::setEffectParams(const std::vector<EffectParamText>& parameters)
{
    auto* database = TalvoDatabase::getInstance();
    const int effectId = getEffect().id;
    // The old parameters go first, so a shorter new list leaves none of them behind. ParamOrder
    // then counts from 0.
    database->execQuery("DELETE FROM EffectParameters WHERE EffectID=?", {effectId});
    for (size_t i = 0; i < parameters.size(); ++i)
        database->execQuery(
            "INSERT INTO EffectParameters(EffectID, ParamOrder, ParamName, ParamValue) VALUES(?,?,?,?)",
            {effectId, (int)i, parameters[i].name, parameters[i].value});
}
