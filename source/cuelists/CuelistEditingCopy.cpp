#include "cuelists/CuelistEditingCopy.h"

#include "database/CuelistModel.h"
#include "database/TalvoDatabase.h"
#include "database/TempRows.h"

CuelistEditingCopy::~CuelistEditingCopy()
{
    discard();
}

void CuelistEditingCopy::discard()
{
    if (editCuelistId > 0)
        CuelistModel(editCuelistId).deleteCuelist();
    editCuelistId = -1;
    storedCueOf.clear();
}

void CuelistEditingCopy::makeFrom(int cuelistId)
{
    discard();
    storedCuelistId = cuelistId;

    const int copyId = TempRows::insertOwned(
        TempRows::Table::cuelists, "INSERT INTO Cuelists(Name, IsTemp) VALUES('TEMP FOR EDITING', 1)");
    if (copyId <= 0)
    {
        storedCuelistId = -1; // nothing to edit: the editor stays empty
        return;
    }
    CuelistModel copy(copyId);
    // A copy that failed (the database has said why) is not the cuelist: the editor
    // holds it as a new cuelist, which a save cannot write over the stored one.
    std::map<int, int> copied;
    if (cuelistId > 0 && !copy.pasteCuelist(CuelistModel(cuelistId), &copied))
        storedCuelistId = -1;
    for (const auto& [storedCue, copyCue] : copied)
        storedCueOf[copyCue] = storedCue;
    editCuelistId = copyId;
}

bool CuelistEditingCopy::followStoredRow()
{
    if (storedCuelistId <= 0)
        return false;
    if (CuelistModel(storedCuelistId).getIntField("CuelistID") == storedCuelistId)
        return true;
    // Deleted in the library: the copy keeps its cues as a new cuelist, which only a
    // save under a new name can store.
    storedCuelistId = -1;
    storedCueOf.clear();
    return false;
}

bool CuelistEditingCopy::followStoredName()
{
    if (editCuelistId <= 0 || !followStoredRow())
        return false;
    const auto name = CuelistModel(storedCuelistId).getName();
    CuelistModel copy(editCuelistId);
    if (copy.getName() == name)
        return false;
    copy.setStringField("Name", name);
    return true;
}

bool CuelistEditingCopy::saveBack()
{
    if (editCuelistId <= 0 || !followStoredRow())
        return false;
    // The paste takes the copy's name: the copy takes the stored one's first, so a
    // name given since the copy was made stays.
    followStoredName();
    // The stored cues keep their ids where the copy kept its cues: the cells playing
    // the cuelist find their places again.
    auto counterparts = storedCueOf;
    if (!CuelistModel(storedCuelistId).pasteCuelist(CuelistModel(editCuelistId), &counterparts))
        return false;
    storedCueOf = std::move(counterparts);
    return true;
}

bool CuelistEditingCopy::saveAsNew(const juce::String& name, const juce::String& folder, int number)
{
    if (editCuelistId <= 0)
        return false;
    CuelistModel created;
    std::map<int, int> copied;
    if (!created.createCuelist(name, folder, number) ||
        !created.pasteCuelist(CuelistModel(editCuelistId), &copied))
    {
        if (created.id > 0)
            created.deleteCuelist();
        return false;
    }
    created.setStringField("Name", name); // the paste brought the copy's
    // The copy holds what was just stored: it goes on as the new cuelist's copy, under
    // its name, and the layer playing it plays on where it stands.
    storedCuelistId = created.id;
    storedCueOf = std::move(copied);
    followStoredName();
    return true;
}
