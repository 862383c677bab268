#include "database/TweakModel.h"

#include "database/TalvoDatabase.h"

TweakModel::TweakModel(int rowId) : DbModel(rowId, "Tweaks", "TweakID") {}

GroupModel TweakModel::getGroup()
{
    return GroupModel(TalvoDatabase::getInstance()
                          ->execQuery("SELECT GroupID FROM Tweaks WHERE TweakID = ?", {id})
                          .getIntField(0));
}

void TweakModel::deleteTweak()
{
    GroupModel group = getGroup();
    auto* database = TalvoDatabase::getInstance();
    database->execQuery("DELETE FROM AttributeValues WHERE TweakID=?", {id});
    database->execQuery("DELETE FROM Effects WHERE TweakID=?", {id});
    database->execQuery("DELETE FROM Tweaks WHERE TweakID=?", {id});
    if (!group.getIsLibraryGroup())
        group.deleteGroup();
}
