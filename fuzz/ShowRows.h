#pragma once

#include "FuzzSupport.h"

#include "base/PromptService.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"

#include <sqlite3.h>

// A new show that the fuzz input's lines are stored into as "Things" rows, byte for
// byte, for the program's own readers to read back.
namespace ShowRows
{
// Once, from LLVMFuzzerInitialize: the show is the open show database.
inline void openShow()
{
    FuzzSupport::answerPrompts(
        [](const PromptRequest& r)
        {
            // A box here means a statement failed, which no input should cause.
            FuzzSupport::fail("unexpected box", r.title + ": " + r.text);
            return 0;
        });
    if (!ShowSchema::createNewShow(FuzzSupport::tempFolder().getChildFile("Rows.omb")))
        FuzzSupport::fail("no show", "the new show could not be created");
    // Nothing here needs to survive a crash; keeps the runs fast.
    TalvoDatabase::getInstance()->execDML("PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;");
}

// Removes every row of `name`.
inline void clear(const char* name)
{
    sqlite3* db = TalvoDatabase::getInstance()->db.getHandle();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM Things WHERE Name=?", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
}

// Adds one row of `name` holding the bytes as they stand.
inline void add(const char* name, int identifier, const uint8_t* bytes, size_t length)
{
    sqlite3* db = TalvoDatabase::getInstance()->db.getHandle();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Things(Name,Identifier,Value) VALUES(?,?,?)", -1, &statement,
                       nullptr);
    sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
    sqlite3_bind_int(statement, 2, identifier);
    sqlite3_bind_text(statement, 3, reinterpret_cast<const char*>(bytes), static_cast<int>(length),
                      SQLITE_STATIC);
    if (sqlite3_step(statement) != SQLITE_DONE)
        FuzzSupport::fail("row not stored", sqlite3_errmsg(db));
    sqlite3_finalize(statement);
}

// Replaces the rows of `name` by one row per input line (split at '\n', at most
// maxRows); returns how many rows were stored.
inline int store(const char* name, const uint8_t* data, size_t size, int maxRows = 16)
{
    clear(name);
    int rows = 0;
    size_t start = 0;
    while (rows < maxRows && start <= size)
    {
        size_t end = start;
        while (end < size && data[end] != '\n')
            ++end;
        add(name, rows + 1, data + start, end - start);
        ++rows;
        start = end + 1;
    }
    return rows;
}
} // namespace ShowRows
