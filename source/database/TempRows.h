#pragma once

#include "database/CppSQLite3.h"

#include <juce_core/juce_core.h>

#include <vector>

// Temporary editing copies (rows with IsTemp 1 in Looks or Cuelists) belong to the
// program that made them, and two programs may have the same show open. Each copy's
// owner is noted in a Things row ("TempLookOwner" / "TempCuelistOwner", Identifier =
// the copy's id, Value = the owner's token), so that an open deletes only the copies
// no running program owns. A program on another computer cannot be looked at: its
// copies are kept while the show lies where that computer may have it open too (a
// network file system), and are leftovers where it cannot (the show was carried
// here on a stick, or copied). Shows stay readable by builds that do not know the
// rows: those delete every copy at open, and the notes they leave behind are
// dropped by the next open here.
namespace TempRows
{
enum class Table
{
    looks,
    cuelists
};

// Inserts a temporary copy with `insertSql` and notes this program as its owner, in
// one transaction; the new id, or 0 when either failed.
int insertOwned(Table table, const juce::String& insertSql, const DbParams& params = {});
// Drops the owner note of a copy; part of deleting it.
void forget(Table table, int id);

// The temporary copies of the show no running program owns, in Number order: those
// without a note, those of a program that has ended, those of another computer when
// the show is not where other computers reach it, and this program's own (an open
// comes after this program has closed its editors). Owner notes whose copy is gone
// are deleted on the way. Database errors are thrown.
std::vector<int> leftovers(CppSQLite3DB& db, Table table);

// This program's token: computer, process id and process start time.
juce::String ownToken();
// Whether the token names a program that may be running with the show open: the
// same process (by id and start time) on this computer; any on another computer,
// which cannot be looked at, when `showIsShared` (other computers reach the show).
bool ownerIsRunning(const juce::String& token, bool showIsShared);
} // namespace TempRows
