#include "database/TempRows.h"

#include "base/Utf8Text.h"
#include "database/ShowFileProbe.h"
#include "database/TalvoDatabase.h"

#include <sqlite3.h>

#include <map>

#include <unistd.h>

namespace
{
const char* noteName(TempRows::Table table)
{
    return table == TempRows::Table::looks ? "TempLookOwner" : "TempCuelistOwner";
}

const char* tempRowsQuery(TempRows::Table table)
{
    return table == TempRows::Table::looks ? "SELECT LookID FROM Looks WHERE IsTemp=1 ORDER BY Number"
                                           : "SELECT CuelistID FROM Cuelists WHERE IsTemp=1 ORDER BY Number";
}

// The start time of a process in clock ticks since boot (field 22 of its stat line),
// empty when there is no such process. A process id is used again after its process
// ended; with its start time it names one process.
juce::String startTimeOf(int pid)
{
    const auto stat = juce::File("/proc/" + juce::String(pid) + "/stat").loadFileAsString();
    // The command name in parentheses may hold spaces and parentheses itself.
    const int close = stat.lastIndexOfChar(')');
    if (close < 0)
        return {};
    // Fields from the state (3) on, after the blank that follows the name; the start
    // time is field 22.
    auto fields = juce::StringArray::fromTokens(stat.substring(close + 1), " ", "");
    fields.removeEmptyStrings();
    return fields.size() > 19 ? fields[19] : juce::String();
}

juce::String thisComputer()
{
    return juce::SystemStats::getComputerName().removeCharacters(" ");
}
} // namespace

juce::String TempRows::ownToken()
{
    const int pid = (int)::getpid();
    return thisComputer() + " " + juce::String(pid) + " " + startTimeOf(pid);
}

bool TempRows::ownerIsRunning(const juce::String& token, bool showIsShared)
{
    const auto parts = juce::StringArray::fromTokens(token, " ", "");
    if (parts.size() != 3)
        return false;
    if (parts[0] != thisComputer())
        return showIsShared;
    const int pid = parts[1].getIntValue();
    return pid > 0 && parts[1] == juce::String(pid) && parts[2].isNotEmpty() && startTimeOf(pid) == parts[2];
}

int TempRows::insertOwned(Table table, const juce::String& insertSql, const DbParams& params)
{
    auto* db = TalvoDatabase::getInstance();
    db->startTransaction();
    db->execQuery(insertSql, params);
    const int id = db->lastStatementSucceeded() ? db->lastInsertId() : 0;
    if (id > 0)
        db->execQuery("INSERT INTO Things(Name, Identifier, Value) VALUES(?, ?, ?)",
                      {noteName(table), id, ownToken()});
    return db->endTransaction() ? id : 0;
}

void TempRows::forget(Table table, int id)
{
    TalvoDatabase::getInstance()->execQuery("DELETE FROM Things WHERE Name=? AND Identifier=?",
                                            {noteName(table), id});
}

std::vector<int> TempRows::leftovers(CppSQLite3DB& db, Table table)
{
    std::vector<int> ids;
    for (auto q = db.execQuery(tempRowsQuery(table)); !q.eof(); q.nextRow())
        ids.push_back(q.getIntField(0));

    std::map<int, juce::String> owners;
    for (auto q = db.execQuery("SELECT Identifier, Value FROM Things WHERE Name=?", {noteName(table)});
         !q.eof(); q.nextRow())
        owners[q.getIntField(0)] = q.getTextField(1);

    const auto own = ownToken();
    const bool shared = ShowFileProbe::reachableFromOtherComputers(db.file());
    std::vector<int> left;
    for (int id : ids)
    {
        const auto owner = owners.find(id);
        const bool owned =
            owner != owners.end() && owner->second != own && ownerIsRunning(owner->second, shared);
        if (!owned)
            left.push_back(id);
        if (owner != owners.end())
            owners.erase(owner);
    }
    // Notes whose copy is gone: left by a build that deleted the copy without them.
    for (const auto& [id, owner] : owners)
        db.execQuery("DELETE FROM Things WHERE Name=? AND Identifier=?", {noteName(table), id});
    return left;
}
