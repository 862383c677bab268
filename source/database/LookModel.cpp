#include "database/LookModel.h"

#include "database/TalvoDatabase.h"

LookModel::LookModel(int rowId) : DbModel(rowId, "Looks", "LookID") {}

std::vector<TweakModel> LookModel::getTweaks()
{
    std::vector<TweakModel> tweaks;
    for (int tweakId : TalvoDatabase::getInstance()->getIdList(
             "SELECT TweakID FROM Tweaks WHERE LookID = ? "
             "ORDER BY CASE WHEN SortOrder = -1 THEN 1 ELSE 0 END, SortOrder, TweakID",
             {id}))
        tweaks.emplace_back(tweakId);
    return tweaks;
}

bool LookModel::deleteAllTweaks()
{
    auto* database = TalvoDatabase::getInstance();
    database->startTransaction();
    for (auto& tweak : getTweaks())
        tweak.deleteTweak();
    return database->endTransaction();
}

void LookModel::deleteAllPalettes()
{
    TalvoDatabase::getInstance()->execQuery("DELETE FROM CuesHavePalettes WHERE CueLookID=?", {id});
}

bool LookModel::deleteLook()
{
    auto* database = TalvoDatabase::getInstance();
    database->startTransaction();
    deleteAllTweaks();
    deleteAllPalettes();
    const int isTemp = getIntField("IsTemp");
    database->execQuery("DELETE FROM Looks WHERE LookID=?", {id});
    const bool committed = database->endTransaction();
    if (isTemp == 0)
        reportChange(dbChangeComplete);
    return committed;
}
