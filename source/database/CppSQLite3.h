#pragma once

#include "database/DbValue.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// Compiled statements of one connection kept for the next call with the same SQL
// text (with bound values the texts are a small fixed set). A statement is out of
// the cache while a query uses it. Guarded, as queries may end on another thread.
class CppSQLite3StatementCache
{
public:
    explicit CppSQLite3StatementCache(sqlite3* connection) : handle(connection) {}
    ~CppSQLite3StatementCache() { detach(); }

    sqlite3_stmt* take(const char* sql);
    // Resets the statement and keeps it; finalizes it when the cache is full or no
    // longer belongs to that connection.
    void giveBack(sqlite3_stmt* statement, sqlite3* connection);
    // Finalizes every kept statement and forgets the connection (it is closing).
    void detach();

private:
    static constexpr size_t maxStatements = 256;
    std::mutex lock;
    sqlite3* handle;
    std::unordered_map<std::string, sqlite3_stmt*> idle;
};

// Every failure of the wrapper. The code is an SQLite primary result code, or
// CPPSQLITE_ERROR (1000) for what the wrapper detects itself; the message is always
// "<code name>[<code>]: <detail>".
class CppSQLite3Exception
{
public:
    static constexpr int cppSqliteError = 1000;

    CppSQLite3Exception(int errorCode, const char* errorText, bool freeText = false);
    CppSQLite3Exception(const CppSQLite3Exception& other);
    CppSQLite3Exception& operator=(const CppSQLite3Exception& other);
    virtual ~CppSQLite3Exception();

    int errorCode() const { return code; }
    const char* errorMessage() const { return message; }
    // The message as text: it may quote bytes of the file, so it is checked first.
    juce::String errorText() const;

    static const char* errorCodeAsString(int errorCode);

private:
    int code;
    char* message;
};

// A compiled statement positioned on its current row. Copying or assigning moves
// the statement: the source is left without one, so it is finalized once.
class CppSQLite3Query
{
public:
    CppSQLite3Query();
    CppSQLite3Query(sqlite3* db, sqlite3_stmt* statement, bool eof, bool ownsStatement = true,
                    std::weak_ptr<CppSQLite3StatementCache> cache = {});
    CppSQLite3Query(const CppSQLite3Query& other);
    CppSQLite3Query& operator=(const CppSQLite3Query& other);
    virtual ~CppSQLite3Query();

    // A query without a statement (what a failed statement leaves) reads as a result
    // without rows: eof is true and every typed read gives its null value.
    bool eof() const;
    void nextRow();

    int numFields() const;
    int fieldIndex(const char* name) const;
    const char* fieldName(int column) const;
    // The column of the current row as text; null for NULL.
    const char* fieldValue(int column) const;
    // SQLite's type code (1 integer, 2 float, 3 text, 4 blob, 5 NULL); 5 without a row.
    int fieldDataType(int column) const;
    bool fieldIsNull(int column) const;

    int getIntField(int column, int nullValue = 0) const;
    juce::int64 getInt64Field(int column, juce::int64 nullValue = 0) const;
    double getFloatField(int column, double nullValue = 0.0) const;
    const char* getStringField(int column, const char* nullValue = "") const;
    // The column as checked text of its stored length; "" for NULL. What the program
    // reads as text goes through this: the bytes are the file's, not ours.
    juce::String getTextField(int column) const;

    bool hasStatement() const { return statement != nullptr; }
    void finalize();

private:
    void takeFrom(CppSQLite3Query& other);
    void checkStatement() const;
    void checkColumn(int column) const;

    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
    bool atEnd = true;
    int columnCount = 0;
    bool ownsStatement = false;
    std::weak_ptr<CppSQLite3StatementCache> cache;
};

// One SQLite connection.
class CppSQLite3DB
{
public:
    CppSQLite3DB() = default;
    CppSQLite3DB(const CppSQLite3DB&) = delete;
    CppSQLite3DB& operator=(const CppSQLite3DB&) = delete;
    virtual ~CppSQLite3DB();

    // Opens (or creates) the file for reading and writing.
    void open(const char* path);
    void close();
    bool isConnected() const { return handle != nullptr; }

    // Compiles the first statement of the text, binds the values to its `?`
    // placeholders in order and steps it once.
    CppSQLite3Query execQuery(const char* sql, const DbParams& params = {});
    // Runs every statement of the text in turn; returns the rows changed by the last.
    int execDML(const char* sql);
    // The first column of the first row; raises "Invalid scalar query" without a row.
    int execScalar(const char* sql, const DbParams& params = {});

    // How long a statement waits for another connection's lock before it fails with
    // SQLITE_BUSY. On the message thread `messageThreadLeft`, when given, says how many
    // milliseconds may still be waited (asked as the wait goes on), so that no window
    // freezes for long.
    void setBusyTimeout(int milliseconds, std::function<int()> messageThreadLeft = {});
    int getBusyTimeout() const { return busyTimeoutMs; }

    juce::int64 lastRowId() const;
    bool inTransaction() const;
    sqlite3* getHandle() const { return handle; }
    // The file the connection is on as SQLite names it (links resolved), or as it was
    // opened when that name is not text (a folder named with bytes that are not UTF-8).
    juce::File file() const;

private:
    void checkDB() const;

    static int waitWhileBusy(void* connection, int tries);

    sqlite3* handle = nullptr;
    std::string openedPath;
    int busyTimeoutMs = 60000;
    std::function<int()> messageThreadWaitLeft;
    std::shared_ptr<CppSQLite3StatementCache> cache;
};

// A column of a statement's current row as checked text of its stored length.
juce::String sqliteColumnText(sqlite3_stmt* statement, int column);

// Makes text safe inside a single-quoted SQL literal: every ' is doubled, then every
// backslash becomes '/'. Only for the rare place that must compose literal SQL;
// values normally travel as bound parameters.
void cleanStringForDb(juce::String& text);
