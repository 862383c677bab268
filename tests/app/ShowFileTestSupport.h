#pragma once

#include "app/ShowFileOpener.h"
#include "database/CppSQLite3.h"
#include "support/TestSupport.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <map>

// A stand-in for the main window while a show opens: records what the open
// sequence asks of the program.
class FakeShowHost : public ShowOpenHost
{
public:
    explicit FakeShowHost(const juce::File& folder) : library(folder.getChildFile("Fixtures.omb"))
    {
        library.replaceWithText("library");
    }

    bool showIsPlaying() override { return playing; }
    juce::File chooseShowFile(const juce::File& start) override
    {
        chooserStarts.add(start.getFullPathName());
        return chooserAnswer;
    }
    juce::File fixtureLibraryFile() override { return library; }
    void closeAllDocuments() override
    {
        ++closes;
        currentShowPath.clear();
    }
    void setCurrentShowPath(const juce::String& p) override { currentShowPath = p; }
    bool openShowDatabase(const juce::File& show, const juce::File&) override
    {
        opened.add(show.getFullPathName());
        return openSucceeds;
    }
    void loadShowIntoSystem() override { ++loads; }
    void setWindowTitle(const juce::String& t) override { title = t; }
    void startShow() override { ++starts; }
    juce::String getSetting(const juce::String& key) override { return settings[key]; }
    void setSetting(const juce::String& key, const juce::String& value) override { settings[key] = value; }

    juce::File library;
    bool playing = false, openSucceeds = true;
    juce::File chooserAnswer;
    juce::StringArray chooserStarts, opened;
    int closes = 0, loads = 0, starts = 0;
    juce::String currentShowPath, title = "previous";
    std::map<juce::String, juce::String> settings;
};

// Runs SQL on a file with a plain connection; fails the test on error.
inline void execOn(const juce::File& file, const juce::String& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.getFullPathName().toRawUTF8(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.toRawUTF8(), nullptr, nullptr, &err);
    const juce::String message = err != nullptr ? juce::String(err) : juce::String();
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message << "\n" << sql;
}

// First column of every row of a query, as text.
inline juce::StringArray queryColumn(const juce::File& file, const juce::String& sql)
{
    juce::StringArray out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.toRawUTF8(), -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
            {
                juce::String row;
                for (int c = 0; c < sqlite3_column_count(s); ++c)
                    row << (c > 0 ? "|" : "") << sqliteColumnText(s, c);
                out.add(row);
            }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

// Copies `show` to `target` as a writer killed in the middle of a transaction leaves
// it: the file with some of the transaction's pages already written (a change too
// large for the page cache spills them) and, beside it, the journal that undoes them.
// The transaction runs `sql` and then fills a table larger than the cache.
inline void copyWithCutWrite(const juce::File& show, const juce::File& target, const juce::String& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(show.getFullPathName().toRawUTF8(), &db), SQLITE_OK);
    const juce::String write =
        "PRAGMA cache_size=10; BEGIN; " + sql +
        "; CREATE TABLE Filler (x); INSERT INTO Filler SELECT randomblob(2000) FROM (WITH RECURSIVE c(n) AS "
        "(SELECT 1 UNION ALL SELECT n+1 FROM c WHERE n<500) SELECT n FROM c);";
    ASSERT_EQ(sqlite3_exec(db, write.toRawUTF8(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    const juce::File journal(show.getFullPathName() + "-journal");
    EXPECT_TRUE(show.copyFileTo(target));
    EXPECT_TRUE(journal.copyFileTo(juce::File(target.getFullPathName() + "-journal")));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    // The pair is what a crash leaves: SQLite will not read it without rolling back.
    ASSERT_EQ(sqlite3_open_v2(target.getFullPathName().toRawUTF8(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    const int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr);
    sqlite3_finalize(s);
    sqlite3_close(db);
    ASSERT_EQ(rc & 0xff, SQLITE_READONLY);
}
