#include "database/GroupModel.h"

#include "database/TalvoDatabase.h"

GroupModel::GroupModel(int rowId) : DbModel(rowId, "Groups", "GroupID")
{
    if (rowId != -1)
        return;
    auto* database = TalvoDatabase::getInstance();
    database->execQuery("INSERT INTO Groups(IsLibraryGroup, Name) VALUES(0,'')");
    id = database->lastInsertId();
    reportChange(dbChangeComplete);
}

int GroupModel::getIsLibraryGroup()
{
    return getIntField("IsLibraryGroup");
}

void GroupModel::deleteGroup()
{
    auto* database = TalvoDatabase::getInstance();
    database->execQuery("DELETE FROM GroupDevices WHERE GroupID=?", {id});
    database->execQuery("DELETE FROM Groups WHERE GroupID=?", {id});
}
