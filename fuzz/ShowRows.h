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

// Replaces the rows of `name` by one row per input line (split at '\n', at most
// maxRows); returns how many rows were stored.
inline int store(const char* name, const uint8_t* data, size_t size, int maxRows = 16)
{
    sqlite3* db = TalvoDatabase::getInstance()->db.getHandle();
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM Things WHERE Name=?", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
    sqlite3_step(statement);
    sqlite3_finalize(statement);

    sqlite3_prepare_v2(db, "INSERT INTO Things(Name,Identifier,Value) VALUES(?,?,?)", -1, &statement,
                       nullptr);
    int rows = 0;
    size_t start = 0;
    while (rows < maxRows && start <= size)
    {
        size_t end = start;
        while (end < size && data[end] != '\n')
            ++end;
        sqlite3_reset(statement);
        sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
        sqlite3_bind_int(statement, 2, rows + 1);
        sqlite3_bind_text(statement, 3, reinterpret_cast<const char*>(data + start),
                          static_cast<int>(end - start), SQLITE_STATIC);
        if (sqlite3_step(statement) != SQLITE_DONE)
            FuzzSupport::fail("row not stored", sqlite3_errmsg(db));
        ++rows;
        start = end + 1;
    }
    sqlite3_finalize(statement);
    return rows;
}
} // namespace ShowRows
