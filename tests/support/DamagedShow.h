#pragma once

#include <juce_core/juce_core.h>

#include <sqlite3.h>

// The pages at the roots of the named tables overwritten, the master table intact:
// what a disk or a copy cut short leaves. False when the file could not be read or
// written.
inline bool overwriteRootPages(const juce::File& show, const juce::StringArray& tables)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(show.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        sqlite3_close(db);
        return false;
    }
    auto intOf = [db](const juce::String& sql)
    {
        sqlite3_stmt* statement = nullptr;
        int value = 0;
        if (sqlite3_prepare_v2(db, sql.toRawUTF8(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        return value;
    };
    const int pageSize = intOf("PRAGMA page_size");
    juce::Array<int> pages;
    for (const auto& table : tables)
        pages.add(intOf("SELECT rootpage FROM sqlite_master WHERE name='" + table + "'"));
    sqlite3_close(db);

    juce::FileOutputStream out(show);
    if (!out.openedOk() || pageSize <= 0)
        return false;
    juce::MemoryBlock garbage((size_t)pageSize);
    garbage.fillWith(0x55);
    for (int page : pages)
    {
        if (page <= 1 || !out.setPosition((juce::int64)(page - 1) * pageSize))
            return false;
        out.write(garbage.getData(), garbage.getSize());
    }
    return true;
}
