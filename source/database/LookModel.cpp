/*
 * Creates, finds, copies and deletes looks and palettes, which share the Looks table and are told
 * apart by IsPalette. Tweaks and palette references belong to a look's row, so deleting a look
 * clears them before the row itself. Pasting clears them too, then rebuilds them from the source
 * through addPaletteToLook and copyTweak. Both run deleteAllTweaks, which opens a transaction of
 * its own, inside theirs, and return the result of the outer one.
 */
#include "database/LookModel.h"

#include "base/TermMsg.h"
#include "database/TalvoDatabase.h"
#include "database/TempRows.h"

LookModel::LookModel(int rowId) : DbModel(rowId, "Looks", "LookID") {}

bool LookModel::createLook(const juce::String& name, const juce::String& folder, bool isPalette, int number)
{
    // Cues and palettes are numbered apart: with 12 the highest cue and 40 the highest palette, -1
    // gives a new cue 13.
    const auto chosen =
        numberForNew(number,
                     isPalette ? "SELECT max(Number) FROM Looks WHERE IsPalette=1 AND IsTemp=0"
                               : "SELECT max(Number) FROM Looks WHERE IsPalette=0 AND IsTemp=0",
                     isPalette ? juce::translate("palette") : juce::translate("cue"), true);
    if (!chosen)
        return false;
    return insertRow("INSERT INTO Looks(Name, Description, IsPalette, Number, Folder) "
                     "VALUES(?, 'Description goes here...', ?, ?, ?)",
                     {name, isPalette ? 1 : 0, *chosen, folder});
}

bool LookModel::findLookByName(const juce::String& name, bool isPalette)
{
    return nameFirstRow("SELECT LookID FROM Looks WHERE Name=? AND IsPalette=? ORDER BY LookID",
                        {name, isPalette ? 1 : 0});
}

bool LookModel::findLookByNumber(int number, bool isPalette)
{
    return nameFirstRow("SELECT LookID FROM Looks WHERE Number=? AND IsPalette=? ORDER BY LookID",
                        {number, isPalette ? 1 : 0});
}

std::vector<TweakModel> LookModel::getTweaks() const
{
    // The CASE puts -1 behind the rest, where a plain sort would put it first: orders 2, -1, 0 are
    // read as 0, 2, -1.
    return TalvoDatabase::getInstance()->getModels<TweakModel>(
        "SELECT TweakID FROM Tweaks WHERE LookID = ? "
        "ORDER BY CASE WHEN SortOrder = -1 THEN 1 ELSE 0 END, SortOrder, TweakID",
        {id});
}

TweakModel LookModel::findExistingTweak(int groupId, const std::vector<unsigned>& deviceNumbers) const
{
    for (const auto& tweak : getTweaks())
    {
        if (tweak.isEffect())
            continue;
        const GroupModel group = tweak.getGroup();
        // With -1, a library group holding the same devices is passed over, so an edit of loose
        // devices does not land on a tweak of a shared group.
        if (groupId != -1)
        {
            if (group.id == groupId)
                return TweakModel(tweak.id);
        }
        else if (group.getIsLibraryGroup() == 0 && group.getDeviceNumbers() == deviceNumbers)
        {
            return TweakModel(tweak.id);
        }
    }
    return TweakModel(0);
}

std::vector<CuesHavePalettesModel> LookModel::getPalettes() const
{
    return TalvoDatabase::getInstance()->getModels<CuesHavePalettesModel>(
        "SELECT UniqueID FROM CuesHavePalettes WHERE CueLookID = ? "
        "ORDER BY CASE WHEN SortOrder = -1 THEN 1 ELSE 0 END, SortOrder, UniqueID",
        {id});
}

void LookModel::addPaletteToLook(int paletteLookId, int groupId, int sortOrder)
{
    auto* database = TalvoDatabase::getInstance();
    // The GroupID column is left out instead of being given the value, so the row takes the
    // table's default for it.
    if (groupId < 1)
        database->execQuery("INSERT INTO CuesHavePalettes(CueLookID, PaletteLookID, SortOrder) VALUES(?,?,?)",
                            {id, paletteLookId, sortOrder});
    else
        database->execQuery(
            "INSERT INTO CuesHavePalettes(CueLookID, PaletteLookID, GroupID, SortOrder) VALUES(?,?,?,?)",
            {id, paletteLookId, groupId, sortOrder});
}

bool LookModel::deleteAllTweaks()
{
    auto* database = TalvoDatabase::getInstance();
    database->startTransaction();
    // getTweaks returns a finished list, so deleting rows does not disturb the loop.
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
    // Read while the row still exists; it decides below both whether TempRows is told and whether
    // the deletion is reported.
    const int isTemp = getIntField("IsTemp");
    database->execQuery("DELETE FROM Looks WHERE LookID=?", {id});
    if (isTemp != 0)
        TempRows::forget(TempRows::Table::looks, id);
    const bool committed = database->endTransaction();
    // Waits for the commit, so that observers never hear of a deletion that was rolled back.
    if (committed && isTemp == 0)
        reportChange(dbChangeComplete);
    return committed;
}

bool LookModel::pasteLook(const LookModel& source)
{
    if (source.id == id)
    {
        // Clearing the destination would clear the source with it.
        TermMsg("A look cannot be pasted onto itself");
        return false;
    }
    auto* database = TalvoDatabase::getInstance();
    database->startTransaction();
    deleteAllTweaks();
    deleteAllPalettes();
    // SortOrder is passed on unchanged, -1 included, so the copy sorts as the source does. A
    // GroupID below 1 again leaves the new reference without an override.
    for (const auto& reference : source.getPalettes())
        addPaletteToLook(reference.getIntField("PaletteLookID"), reference.getIntField("GroupID"),
                         reference.getIntField("SortOrder"));
    for (const auto& tweak : source.getTweaks())
        copyTweak(tweak);
    return database->endTransaction();
}

void LookModel::copyTweak(const TweakModel& source)
{
    auto* database = TalvoDatabase::getInstance();
    const GroupModel sourceGroup = source.getGroup();
    // A library group is shared by its id. For a private one, -1 is passed to createTweak, and the
    // copy's own group is filled afterwards.
    const bool libraryGroup = sourceGroup.getIsLibraryGroup() != 0;

    TweakModel copy;
    if (!copy.createTweak(id, libraryGroup ? sourceGroup.id : -1, source.getIntField("SortOrder")))
        return; // the failed insert has already doomed the transaction
    // The devices are copied into the group of the new tweak, so later changes to one look's
    // private group do not reach the other.
    if (!libraryGroup)
        GroupModel(copy.groupId).overwriteGroupDevices(sourceGroup.getDeviceNumbers());

    // An effect tweak is copied as its script and parameters, and returns before the attribute
    // values.
    if (source.isEffect())
    {
        const EffectModel effect = source.getEffect();
        database->execQuery(
            "INSERT INTO Effects(TweakID, PythonFilename, Name) VALUES(?,?,?)",
            {copy.id, effect.getStringField("PythonFilename"), effect.getStringField("Name")});
        // Must be read before the parameter inserts, which would replace it with their own row
        // ids.
        const int newEffectId = database->lastInsertId();
        for (const auto& parameter : effect.getEffectParameters())
            database->execQuery(
                "INSERT INTO EffectParameters(EffectID, ParamOrder, ParamName, ParamValue) VALUES(?,?,?,?)",
                {newEffectId, parameter.getIntField("ParamOrder"), parameter.getStringField("ParamName"),
                 parameter.getStringField("ParamValue")});
        return;
    }
    // Each value is written under the copy's id, leaving the source's rows untouched.
    for (const auto& value : source.getAttributeValues())
        copy.addAttributeValue(value.getChannel(), value.getValue());
}
