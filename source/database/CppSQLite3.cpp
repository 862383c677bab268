/*
 * Wraps SQLite connections, running statements and result rows in classes that throw
 * CppSQLite3Exception when SQLite reports an error. CppSQLite3DB::execQuery takes a compiled
 * statement from the connection's cache or prepares one, binds the values, steps it once and hands
 * it to a CppSQLite3Query, which reads the current row and steps on. When the query ends, the
 * statement goes back to the cache, or is finalized if the connection has closed meanwhile. The
 * query holds the cache only weakly, so a connection may close while queries are still out.
 * Waiting for another connection's lock is set per connection and carried over to the next open.
 */
#include "database/CppSQLite3.h"

#include "base/Utf8Text.h"
#include "database/LongPathVfs.h"

#include <juce_events/juce_events.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
constexpr const char* nullStatementText = "Null Virtual Machine pointer";

// Being noreturn, it lets a function such as fieldIndex end on a call to it without a return
// value.
[[noreturn]] void raise(int code, const char* text)
{
    throw CppSQLite3Exception(code, text);
}

// Binds one value to the 1-based placeholder `index`. It owns the statement on failure: the
// statement is finalized before the throw, so the caller must not touch it again.
void bindValue(sqlite3* db, sqlite3_stmt* statement, int index, const DbValue& value)
{
    int rc = SQLITE_OK;
    switch (value.getType())
    {
    case DbValue::Type::null:
        rc = sqlite3_bind_null(statement, index);
        break;
    case DbValue::Type::integer:
        rc = sqlite3_bind_int64(statement, index, value.getInt());
        break;
    case DbValue::Type::real:
        rc = sqlite3_bind_double(statement, index, value.getReal());
        break;
    case DbValue::Type::text:
    {
        const char* utf8 = value.getText().toRawUTF8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. The query may be stepped long
        // after the caller's parameter list is gone, so a borrowed pointer would dangle.
        rc = sqlite3_bind_text(statement, index, utf8, static_cast<int>(std::strlen(utf8)), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK)
    {
        sqlite3_finalize(statement);
        raise(rc, sqlite3_errmsg(db));
    }
}
} // namespace

// --- CppSQLite3Exception ---------------------------------------------------------

CppSQLite3Exception::CppSQLite3Exception(int errorCode, const char* errorText, bool freeText)
    : code(errorCode)
{
    // Code 5 with "database is locked" becomes "SQLITE_BUSY[5]: database is locked". The buffer
    // comes from SQLite's allocator, so it must be released with sqlite3_free.
    message = sqlite3_mprintf("%s[%d]: %s", errorCodeAsString(errorCode), errorCode,
                              errorText != nullptr ? errorText : "");
    // Freed only after the text has been copied into the message. With `freeText` the exception
    // takes over a buffer that SQLite allocated, such as the one from sqlite3_exec.
    if (freeText && errorText != nullptr)
        sqlite3_free(const_cast<char*>(errorText));
}

CppSQLite3Exception::CppSQLite3Exception(const CppSQLite3Exception& other) : code(other.code)
{
    // Each copy has its own buffer, since each destructor frees one. Going through "%s" keeps a
    // percent sign in the message from being read as a format.
    message = sqlite3_mprintf("%s", other.message != nullptr ? other.message : "");
}

CppSQLite3Exception& CppSQLite3Exception::operator=(const CppSQLite3Exception& other)
{
    // Without this test, self-assignment would free the message and then copy from it.
    if (this != &other)
    {
        sqlite3_free(message);
        code = other.code;
        message = sqlite3_mprintf("%s", other.message != nullptr ? other.message : "");
    }
    return *this;
}

CppSQLite3Exception::~CppSQLite3Exception()
{
    sqlite3_free(message);
}

juce::String CppSQLite3Exception::errorText() const
{
    return textFromCString(message);
}

const char* CppSQLite3Exception::errorCodeAsString(int errorCode)
{
    static const char* const names[] = {
        "SQLITE_OK",       "SQLITE_ERROR",   "SQLITE_INTERNAL", "SQLITE_PERM",     "SQLITE_ABORT",
        "SQLITE_BUSY",     "SQLITE_LOCKED",  "SQLITE_NOMEM",    "SQLITE_READONLY", "SQLITE_INTERRUPT",
        "SQLITE_IOERR",    "SQLITE_CORRUPT", "SQLITE_NOTFOUND", "SQLITE_FULL",     "SQLITE_CANTOPEN",
        "SQLITE_PROTOCOL", "SQLITE_EMPTY",   "SQLITE_SCHEMA",   "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT",
        "SQLITE_MISMATCH", "SQLITE_MISUSE",  "SQLITE_NOLFS",    "SQLITE_AUTH",     "SQLITE_FORMAT",
        "SQLITE_RANGE"};
    // The table is indexed by the code itself, so its order must follow SQLite's numbering from 0
    // to 25. An extended code such as 261 falls through to "UNKNOWN_ERROR".
    if (errorCode >= 0 && errorCode <= 25)
        return names[errorCode];
    if (errorCode == 100)
        return "SQLITE_ROW";
    if (errorCode == 101)
        return "SQLITE_DONE";
    if (errorCode == cppSqliteError)
        return "CPPSQLITE_ERROR";
    return "UNKNOWN_ERROR";
}

// --- CppSQLite3StatementCache -----------------------------------------------------

sqlite3_stmt* CppSQLite3StatementCache::take(const char* sql)
{
    // The statement leaves the map under the lock, so two queries with the same SQL can't share
    // one statement and disturb each other's row and bindings. The second caller gets null and
    // compiles its own.
    const std::lock_guard<std::mutex> guard(lock);
    const auto it = idle.find(sql);
    if (it == idle.end())
        return nullptr;
    sqlite3_stmt* statement = it->second;
    idle.erase(it);
    return statement;
}

void CppSQLite3StatementCache::giveBack(sqlite3_stmt* statement, sqlite3* connection)
{
    const std::lock_guard<std::mutex> guard(lock);
    // The connection must be the one this cache still serves. After detach the handle is null, so
    // a late statement goes straight to finalize.
    if (connection == handle && handle != nullptr && idle.size() < maxStatements)
    {
        // Reset ends the run, so an idle statement doesn't keep a read lock on the database. It
        // leaves the bound values in place, hence the separate clearing.
        sqlite3_reset(statement); // an earlier step error is of no interest here
        sqlite3_clear_bindings(statement);
        const char* sql = sqlite3_sql(statement);
        // emplace refuses a duplicate. When two queries ran the same SQL at once, the first one
        // returned is kept and the second is finalized below.
        if (sql != nullptr && idle.emplace(sql, statement).second)
            return;
    }
    sqlite3_finalize(statement); // a failing finalize is of no interest here
}

void CppSQLite3StatementCache::detach()
{
    const std::lock_guard<std::mutex> guard(lock);
    for (auto& entry : idle)
        sqlite3_finalize(entry.second);
    idle.clear();
    handle = nullptr;
}

// --- CppSQLite3Query -------------------------------------------------------------

CppSQLite3Query::CppSQLite3Query() = default;

CppSQLite3Query::CppSQLite3Query(sqlite3* database, sqlite3_stmt* stmt, bool eof, bool owns,
                                 std::weak_ptr<CppSQLite3StatementCache> statementCache)
    : db(database), statement(stmt), atEnd(eof),
      columnCount(stmt != nullptr ? sqlite3_column_count(stmt) : 0), ownsStatement(owns),
      cache(std::move(statementCache))
{
}

// Moves despite the const source, so that a query can be returned and passed by value while
// exactly one object owns the statement. The source then reads as an empty result.
CppSQLite3Query::CppSQLite3Query(const CppSQLite3Query& other)
{
    takeFrom(const_cast<CppSQLite3Query&>(other));
}

CppSQLite3Query& CppSQLite3Query::operator=(const CppSQLite3Query& other)
{
    if (this != &other)
    {
        // The statement held so far must go back first; takeFrom overwrites the pointer without
        // releasing it.
        finalize();
        takeFrom(const_cast<CppSQLite3Query&>(other));
    }
    return *this;
}

CppSQLite3Query::~CppSQLite3Query()
{
    finalize();
}

void CppSQLite3Query::takeFrom(CppSQLite3Query& other)
{
    db = other.db;
    statement = other.statement;
    atEnd = other.atEnd;
    columnCount = other.columnCount;
    ownsStatement = other.ownsStatement;
    cache = std::move(other.cache);
    other.cache.reset();
    other.statement = nullptr;
    other.atEnd = true;
    other.columnCount = 0;
    other.ownsStatement = false;
}

// Can be called repeatedly: the first call clears the pointer and the ownership, so a later one,
// such as the destructor's, does nothing more.
void CppSQLite3Query::finalize()
{
    if (statement != nullptr && ownsStatement)
    {
        // Back to the cache of the connection it was made on, if that is still open.
        if (const auto statementCache = cache.lock())
            statementCache->giveBack(statement, db);
        else
            sqlite3_finalize(statement); // a failing finalize is of no interest here
    }
    cache.reset();
    statement = nullptr;
    ownsStatement = false;
    atEnd = true;
    columnCount = 0;
}

void CppSQLite3Query::checkStatement() const
{
    if (statement == nullptr)
        raise(CppSQLite3Exception::cppSqliteError, nullStatementText);
}

void CppSQLite3Query::checkColumn(int column) const
{
    checkStatement();
    if (column < 0 || column >= columnCount)
        raise(CppSQLite3Exception::cppSqliteError, "Invalid field index requested");
}

// Stays false while a row is current, so a loop tests eof, reads the fields and then calls
// nextRow. The first row is already there after execQuery.
bool CppSQLite3Query::eof() const
{
    return statement == nullptr || atEnd;
}

void CppSQLite3Query::nextRow()
{
    checkStatement();
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        return;
    if (rc == SQLITE_DONE)
    {
        atEnd = true;
        return;
    }
    // A statement whose step failed is finalized here and not returned to the cache.
    // sqlite3_finalize gives the error code of that last step. The members are cleared before the
    // throw, so the destructor won't finalize it a second time.
    const int finalizeCode = sqlite3_finalize(statement);
    statement = nullptr;
    ownsStatement = false;
    cache.reset();
    atEnd = true;
    columnCount = 0;
    raise(finalizeCode, db != nullptr ? sqlite3_errmsg(db) : "");
}

int CppSQLite3Query::numFields() const
{
    return columnCount;
}

// Compares names exactly, including case, and gives the first match when two columns share a name.
// An unknown or null name raises, so no "not found" value has to be checked.
int CppSQLite3Query::fieldIndex(const char* name) const
{
    checkStatement();
    if (name != nullptr)
        for (int i = 0; i < columnCount; ++i)
        {
            const char* columnName = sqlite3_column_name(statement, i);
            if (columnName != nullptr && std::strcmp(name, columnName) == 0)
                return i;
        }
    raise(CppSQLite3Exception::cppSqliteError, "Invalid field name requested");
}

const char* CppSQLite3Query::fieldName(int column) const
{
    checkColumn(column);
    return sqlite3_column_name(statement, column);
}

// The text belongs to the statement and lasts only until the next step, finalize or type
// conversion of that column; copy it to keep it. Unlike the typed reads, this raises when there is
// no statement.
const char* CppSQLite3Query::fieldValue(int column) const
{
    checkColumn(column);
    if (atEnd)
        return nullptr;
    return reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
}

int CppSQLite3Query::fieldDataType(int column) const
{
    checkColumn(column);
    if (atEnd)
        return SQLITE_NULL;
    return sqlite3_column_type(statement, column);
}

bool CppSQLite3Query::fieldIsNull(int column) const
{
    return fieldDataType(column) == SQLITE_NULL;
}

// Without a statement the default is given before the column is checked; with one, a column out of
// range raises even when there are no rows. SQLite keeps only the low 32 bits here, so a stored
// 4294967297 reads as 1; wide values need getInt64Field.
int CppSQLite3Query::getIntField(int column, int nullValue) const
{
    if (statement == nullptr || fieldDataType(column) == SQLITE_NULL)
        return nullValue;
    return sqlite3_column_int(statement, column);
}

juce::int64 CppSQLite3Query::getInt64Field(int column, juce::int64 nullValue) const
{
    if (statement == nullptr || fieldDataType(column) == SQLITE_NULL)
        return nullValue;
    return sqlite3_column_int64(statement, column);
}

double CppSQLite3Query::getFloatField(int column, double nullValue) const
{
    if (statement == nullptr || fieldDataType(column) == SQLITE_NULL)
        return nullValue;
    return sqlite3_column_double(statement, column);
}

// `nullValue` is returned as the same pointer, so it must outlive the use of the result. Stored
// text is borrowed from the statement, as in fieldValue.
const char* CppSQLite3Query::getStringField(int column, const char* nullValue) const
{
    if (statement == nullptr || fieldDataType(column) == SQLITE_NULL)
        return nullValue;
    return reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
}

juce::String CppSQLite3Query::getTextField(int column) const
{
    if (statement == nullptr || fieldDataType(column) == SQLITE_NULL)
        return {};
    return sqliteColumnText(statement, column);
}

// --- CppSQLite3DB ----------------------------------------------------------------

CppSQLite3DB::~CppSQLite3DB()
{
    close();
}

void CppSQLite3DB::open(const char* path)
{
    close();
    // Done before sqlite3_open_v2, whose null last argument selects the VFS that is the default at
    // that moment.
    LongPathVfs::install();
    sqlite3* opened = nullptr;
    const int rc = sqlite3_open_v2(path, &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK)
    {
        // SQLite usually hands out a handle even when opening fails, and the error text belongs to
        // it. The exception therefore copies the text before the handle is closed; `handle` stays
        // null.
        const CppSQLite3Exception error(rc, opened != nullptr ? sqlite3_errmsg(opened) : sqlite3_errstr(rc));
        sqlite3_close(opened);
        throw error;
    }
    handle = opened;
    openedPath = path;
    cache = std::make_shared<CppSQLite3StatementCache>(handle);
    // Busy settings belong to the SQLite connection, so the stored ones are applied again to each
    // new handle.
    setBusyTimeout(busyTimeoutMs, messageThreadWaitLeft);
}

juce::File CppSQLite3DB::file() const
{
    if (handle == nullptr)
        return {};
    const char* name = sqlite3_db_filename(handle, "main");
    // The absolute path test keeps an empty or relative name, such as that of an in-memory
    // database, from being made into a juce::File.
    if (name != nullptr && isStrictUtf8(name, std::strlen(name)) && !LongPathVfs::isLinkName(name))
        return juce::File::isAbsolutePath(textFromCString(name)) ? juce::File(textFromCString(name))
                                                                 : juce::File();
    return juce::File::isAbsolutePath(textFromUtf8(openedPath)) ? juce::File(textFromUtf8(openedPath))
                                                                : juce::File();
}

void CppSQLite3DB::close()
{
    if (cache != nullptr)
    {
        // The order matters: the idle statements are finalized while their connection still
        // exists, and the emptied cache then refuses those that come back later.
        cache->detach(); // queries still out finalize their own statements
        cache.reset();
    }
    if (handle != nullptr)
    {
        // The v2 form accepts statements still held by queries: SQLite keeps the connection alive
        // internally until the last of them is finalized.
        sqlite3_close_v2(handle);
        handle = nullptr;
    }
}

void CppSQLite3DB::checkDB() const
{
    if (handle == nullptr)
        raise(CppSQLite3Exception::cppSqliteError, "Database not open");
}

// A statement that changes data has run to its end on return, and its query is at eof. For a
// SELECT only the first row has been fetched. Text after the first statement is ignored.
CppSQLite3Query CppSQLite3DB::execQuery(const char* sql, const DbParams& params)
{
    checkDB();
    sqlite3_stmt* statement = cache->take(sql);
    if (statement == nullptr)
    {
        const int rc = sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (rc != SQLITE_OK)
            raise(rc, sqlite3_errmsg(handle));
    }
    if (statement == nullptr) // only blanks or a comment: nothing to run
        return CppSQLite3Query(handle, nullptr, true);

    // SQLite treats an unbound placeholder as NULL, so a missing value would otherwise silently
    // change what the statement does.
    if (sqlite3_bind_parameter_count(statement) != static_cast<int>(params.size()))
    {
        sqlite3_finalize(statement);
        raise(SQLITE_RANGE, "the number of values does not match the placeholders");
    }
    for (size_t i = 0; i < params.size(); ++i)
        bindValue(handle, statement, static_cast<int>(i) + 1, params[i]);

    const int step = sqlite3_step(statement);
    if (step == SQLITE_ROW)
        return CppSQLite3Query(handle, statement, false, true, cache);
    if (step == SQLITE_DONE)
        return CppSQLite3Query(handle, statement, true, true, cache);
    // No query object owns the statement yet, so it is finalized here, which also returns the code
    // of the failed step.
    const int finalizeCode = sqlite3_finalize(statement);
    raise(finalizeCode, sqlite3_errmsg(handle));
}

int CppSQLite3DB::execDML(const char* sql)
{
    checkDB();
    char* errorText = nullptr;
    const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, &errorText);
    // Text allocated by sqlite3_exec is handed to the exception to free; text from sqlite3_errmsg
    // belongs to the connection and must not be freed.
    if (rc != SQLITE_OK)
        throw CppSQLite3Exception(rc, errorText != nullptr ? errorText : sqlite3_errmsg(handle),
                                  errorText != nullptr);
    return sqlite3_changes(handle);
}

int CppSQLite3DB::execScalar(const char* sql, const DbParams& params)
{
    CppSQLite3Query q = execQuery(sql, params);
    // Only a missing row or column raises. A NULL in the first column, such as max() over an empty
    // table, gives 0.
    if (q.eof() || q.numFields() < 1)
        raise(CppSQLite3Exception::cppSqliteError, "Invalid scalar query");
    return q.getIntField(0);
}

void CppSQLite3DB::setBusyTimeout(int milliseconds, std::function<int()> messageThreadLeft)
{
    // Both settings are kept even without a connection, so they can be set before open, which
    // applies them.
    busyTimeoutMs = milliseconds;
    messageThreadWaitLeft = std::move(messageThreadLeft);
    if (handle == nullptr)
        return;
    // SQLite has one busy handler per connection, so either call replaces the other. The handler
    // gets `this`, which stays valid because the class can't be copied and the destructor closes
    // the connection.
    if (messageThreadWaitLeft == nullptr)
        sqlite3_busy_timeout(handle, milliseconds > 0 ? milliseconds : 0);
    else
        sqlite3_busy_handler(handle, &CppSQLite3DB::waitWhileBusy, this);
}

// SQLite calls this each time it meets the lock, with the number of earlier calls for the same
// wait. Returning 0 gives up and the statement fails with SQLITE_BUSY; 1 makes SQLite try again.
int CppSQLite3DB::waitWhileBusy(void* connection, int tries)
{
    using namespace std::chrono;
    const auto& db = *static_cast<const CppSQLite3DB*>(connection);
    // Elsewhere each statement's wait starts with its first try; one thread uses the
    // connection at a time.
    thread_local steady_clock::time_point since;
    const auto now = steady_clock::now();
    if (tries == 0)
        since = now;
    // The message thread asks the callback on every try, so its allowance can span several
    // statements. Another thread counts from its own start: with 60000 ms allowed and 59990 gone,
    // 10 are left, and the sleep is cut from 20 to 10.
    const auto left = juce::MessageManager::existsAndIsCurrentThread()
                          ? (long long)db.messageThreadWaitLeft()
                          : std::max(db.busyTimeoutMs, 0) - duration_cast<milliseconds>(now - since).count();
    if (left <= 0)
        return 0;
    // Short sleeps first: most writers let go within a few milliseconds.
    std::this_thread::sleep_for(milliseconds(std::min<long long>(left, tries < 4 ? 2 : 20)));
    return 1;
}

juce::int64 CppSQLite3DB::lastRowId() const
{
    return handle != nullptr ? sqlite3_last_insert_rowid(handle) : 0;
}

bool CppSQLite3DB::inTransaction() const
{
    // SQLite turns autocommit off from BEGIN until COMMIT or ROLLBACK, so 0 means a transaction is
    // open.
    return handle != nullptr && sqlite3_get_autocommit(handle) == 0;
}

// --- text of a column ------------------------------------------------------------

juce::String sqliteColumnText(sqlite3_stmt* statement, int column)
{
    // The text first: asking for it may convert the value, which changes its length.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // Bytes, not characters, and taken from SQLite, so text with an embedded zero isn't cut short
    // there. NULL has length 0.
    const int length = sqlite3_column_bytes(statement, column);
    return textFromUtf8(text, length > 0 ? static_cast<size_t>(length) : 0);
}

// --- cleanStringForDb ------------------------------------------------------------

void cleanStringForDb(juce::String& text)
{
    // For example, `Bob's a\b` becomes `Bob''s a/b`. Running it twice would double the quotes
    // again, so apply it once, just before the literal is composed.
    text = text.replace("'", "''").replace("\\", "/");
}
