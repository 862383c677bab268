/*
 * Stores ordered device lists as Groups rows with GroupDevices rows under them, and turns them
 * back into lists or text. Creating and overwriting both write the device rows through
 * appendDevices, which relies on its caller for the transaction. Their result comes from
 * endTransaction, and changes are reported only after it succeeds.
 */
#include "database/GroupModel.h"

#include "database/TalvoDatabase.h"

GroupModel::GroupModel(int groupId) : DbModel(groupId, "Groups", "GroupID")
{
    if (groupId != -1)
        return;
    insertRow("INSERT INTO Groups(IsLibraryGroup, Name) VALUES(0,'')");
}

GroupModel GroupModel::stored(int storedId)
{
    // The constructor would insert a row for -1, so every id below 1 is turned into 0 before it
    // gets there.
    return GroupModel(storedId < 1 ? 0 : storedId);
}

bool GroupModel::createGroup(bool isLibraryGroup, const juce::String& name, const juce::String& folder,
                             const std::vector<unsigned>& deviceNumbers, int number)
{
    // Settled before the transaction starts, so a refusal can return with nothing to roll back.
    const auto chosen = numberForNew(number, "SELECT max(Number) FROM Groups WHERE IsLibraryGroup=1",
                                     juce::translate("group"));
    if (!chosen)
        return false;
    auto* db = TalvoDatabase::getInstance();
    db->startTransaction();
    db->execQuery("INSERT INTO Groups(IsLibraryGroup, Name, Number, Folder) VALUES(?,?,?,?)",
                  {isLibraryGroup ? 1 : 0, name, *chosen, folder});
    const int newId = db->lastInsertId();
    // A second model carries the new id, so this one is not moved until the outcome is known.
    // Without a group row there is nothing for device rows to belong to.
    if (newId != 0)
        GroupModel(newId).appendDevices(deviceNumbers);
    const bool ok = db->endTransaction() && newId != 0;
    // After a rollback the new id names no row, so it must not be kept.
    id = ok ? newId : 0;
    if (ok && isLibraryGroup)
        reportChange(dbChangeComplete);
    return ok;
}

bool GroupModel::overwriteGroupDevices(const std::vector<unsigned>& deviceNumbers)
{
    auto* db = TalvoDatabase::getInstance();
    db->startTransaction();
    // The old rows go first because appendDevices numbers from 0 again and would otherwise mix its
    // rows with them.
    db->execQuery("DELETE FROM GroupDevices WHERE GroupID=?", {id});
    appendDevices(deviceNumbers);
    const bool ok = db->endTransaction();
    if (ok)
        reportChange(dbChangeComplete);
    return ok;
}

void GroupModel::appendDevices(const std::vector<unsigned>& deviceNumbers)
{
    auto* db = TalvoDatabase::getInstance();
    for (size_t i = 0; i < deviceNumbers.size(); ++i)
        db->execQuery("INSERT INTO GroupDevices(GroupID, DeviceNumber, OrderInGroup) VALUES(?,?,?)",
                      {id, (int)deviceNumbers[i], (int)i});
}

bool GroupModel::deleteGroup()
{
    auto* db = TalvoDatabase::getInstance();
    db->startTransaction();
    db->execQuery("DELETE FROM GroupDevices WHERE GroupID=?", {id});
    db->execQuery("DELETE FROM Groups WHERE GroupID=?", {id});
    return db->endTransaction();
}

bool GroupModel::findGroupByName(const juce::String& name)
{
    return nameFirstRow("SELECT GroupID FROM Groups WHERE Name=? AND GroupID>0", {name});
}

bool GroupModel::findGroupByNumber(int number)
{
    return nameFirstRow("SELECT GroupID FROM Groups WHERE IsLibraryGroup=1 AND Number=? AND GroupID>0",
                        {number});
}

int GroupModel::getIsLibraryGroup() const
{
    return getIntField("IsLibraryGroup");
}

juce::String GroupModel::getName() const
{
    return getStringField("Name");
}

std::vector<unsigned> GroupModel::getDeviceNumbers() const
{
    std::vector<unsigned> numbers;
    // OrderInGroup restores the order in which the list was given; the device numbers themselves
    // are not sorted.
    for (int n : TalvoDatabase::getInstance()->getIdList(
             "SELECT DeviceNumber FROM GroupDevices WHERE GroupID=? ORDER BY OrderInGroup", {id}))
        numbers.push_back((unsigned)n);
    return numbers;
}

juce::String GroupModel::getAsText() const
{
    if (getIsLibraryGroup() == 1)
        return getName();
    return formatDeviceNumbers(getGroupDeviceNumbers());
}

// Takes the list as it stands, without sorting: 1,2,3,5,7,8 gives "1/3,5,7/8", while 3,2,1 stays
// "3,2,1". An empty list gives an empty string.
juce::String GroupModel::formatDeviceNumbers(const std::vector<unsigned>& numbers)
{
    juce::StringArray items;
    size_t i = 0;
    while (i < numbers.size())
    {
        size_t last = i;
        // Compared in 64 bits, so that adding 1 to the largest int cannot overflow.
        while (last + 1 < numbers.size() &&
               (juce::int64)(int)numbers[last + 1] == (juce::int64)(int)numbers[last] + 1)
            ++last;
        if (last > i)
            items.add(juce::String((int)numbers[i]) + "/" + juce::String((int)numbers[last]));
        else
            items.add(juce::String((int)numbers[i]));
        // Continues after the run, so no number is written twice.
        i = last + 1;
    }
    return items.joinIntoString(",");
}
