/*
 * Reads and writes the Triggers rows of cues, show controls and snapshots with one set of
 * statements. The owner kind picks the id column through ownerColumn, and the owner's id and other
 * values are bound as parameters. The static methods find, add and delete rows but report no
 * change, which is left to the caller. The decoding methods fetch the stored text on each call and
 * hand it to TriggerText.
 */
#include "database/TriggerModel.h"

#include "database/TalvoDatabase.h"

namespace
{
// A column name cannot be bound as an SQL parameter, so it is joined into the statement text. It
// comes only from these fixed literals, never from input.
juce::String ownerColumn(TriggerOwner owner)
{
    switch (owner)
    {
    case TriggerOwner::cue:
        return "CueID";
    case TriggerOwner::showControl:
        return "ShowControlID";
    case TriggerOwner::snapshot:
        return "SnapshotID";
    }
    return "CueID";
}
} // namespace

TriggerModel::TriggerModel(int rowId) : DbModel(rowId, "Triggers", "TriggerID") {}

TalvoKeyPress TriggerModel::getKeyboardTriggerParam() const
{
    // Source is not checked here: the caller picks the decoder that fits the trigger's source, as
    // the text is parsed as keyboard parameters regardless.
    return TriggerText::parseKeyboardParams(getStringField("Params"));
}

MyMidiMessage TriggerModel::getMidiTriggerParam() const
{
    return TriggerText::parseMidiParams(getStringField("Params"));
}

TalvoEventWing TriggerModel::getWingTriggerParam() const
{
    return TriggerText::parseWingParams(getStringField("Params"));
}

juce::String TriggerModel::getTriggerAsText() const
{
    return TriggerText::displayText(getIntField("Source"), getStringField("Params"));
}

std::vector<TriggerModel> TriggerModel::getTriggersOf(TriggerOwner owner, int ownerId)
{
    return TalvoDatabase::getInstance()->getModels<TriggerModel>(
        "SELECT TriggerID FROM Triggers WHERE " + ownerColumn(owner) + " = ? ORDER BY TriggerID", {ownerId});
}

TriggerModel TriggerModel::getTriggerOf(TriggerOwner owner, int ownerId, int source)
{
    // Several triggers of one source may exist, since addTriggerTo does not replace. Ordering by
    // id with a limit of one makes the choice the same on each call.
    const auto ids =
        TalvoDatabase::getInstance()->getIdList("SELECT TriggerID FROM Triggers WHERE " + ownerColumn(owner) +
                                                    "=? AND Source=? ORDER BY TriggerID LIMIT 1",
                                                {ownerId, source});
    return TriggerModel(ids.empty() ? 0 : ids.front());
}

int TriggerModel::addTriggerTo(TriggerOwner owner, int ownerId, int source, const juce::String& params)
{
    auto* database = TalvoDatabase::getInstance();
    // Only the chosen owner column is filled; the other two are not named, so they keep the
    // table's default.
    database->execQuery("INSERT INTO Triggers(" + ownerColumn(owner) + ", Source, Params) VALUES(?,?,?)",
                        {ownerId, source, params});
    return database->lastInsertId();
}

bool TriggerModel::deleteTriggersOf(TriggerOwner owner, int ownerId, int source)
{
    auto* database = TalvoDatabase::getInstance();
    database->execQuery("DELETE FROM Triggers WHERE " + ownerColumn(owner) + "=? AND Source=?",
                        {ownerId, source});
    return database->lastStatementSucceeded();
}

bool TriggerModel::deleteTriggerOf(TriggerOwner owner, int ownerId, int triggerId)
{
    auto* database = TalvoDatabase::getInstance();
    // The owner condition is what protects another owner's row when triggerId does not belong to
    // this one.
    database->execQuery("DELETE FROM Triggers WHERE " + ownerColumn(owner) + "=? AND TriggerID=?",
                        {ownerId, triggerId});
    return database->lastStatementSucceeded();
}
