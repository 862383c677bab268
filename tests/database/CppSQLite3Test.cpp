/*
 * Runs the SQLite wrapper against a real database file and checks error text, quoting, row
 * reading, statement ownership, value binding, failure codes and text decoding. Tests on the
 * fixture begin with a new folder whose database has table T with two rows, the second holding
 * NULL in name and value; expected counts such as 2 or 3 follow from those rows. Failures are
 * compared as text through messageOf, or caught in place where the numeric code is what counts.
 * Query objects are locals of the test body, so they are gone before TearDown closes the
 * connection and removes the folder.
 */
#include "database/CppSQLite3.h"
#include "DbTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <string>

namespace
{
// Returns a std::string, so the text is copied before the exception that owns it ends with the
// catch block. An action that throws nothing yields a text equal to none of the expected messages,
// so the comparison fails instead of passing silently. Other exception types pass through to
// gtest.
std::string messageOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const CppSQLite3Exception& e)
    {
        return e.errorMessage();
    }
    return "(no exception)";
}

class WrapperTest : public ::testing::Test
{
protected:
    // If the folder cannot be made, the fatal assertion leaves SetUp early; gtest then skips the
    // test body but still runs TearDown.
    void SetUp() override
    {
        folder = uniqueTempFolder("ombra-wrapper-test");
        ASSERT_TRUE(folder.createDirectory());
        // Kept as a member because some tests open the same file again, or from a second
        // connection.
        path = folder.getChildFile("w.db").getFullPathName().toStdString();
        db.open(path.c_str());
        // The column type float(50) gives value REAL affinity, so an integer stored there becomes
        // a floating-point number. The integer primary key makes a second row with id 1 a
        // constraint error, which a later test relies on.
        db.execDML("CREATE TABLE T (id integer PRIMARY KEY, name text, value float(50));"
                   "INSERT INTO T VALUES (1, 'one', 1.5); INSERT INTO T VALUES (2, NULL, NULL);");
    }
    void TearDown() override
    {
        // Closing comes first because some platforms refuse to delete a file that is still open.
        db.close();
        folder.deleteRecursively();
    }

    juce::File folder;
    std::string path;
    CppSQLite3DB db;
};
} // namespace

TEST(CppSQLite3Exception, CodeNames)
{
    // The rows sit on the edges of the named codes: 25 has a name and 26 has none, 100 and 101 are
    // named, and 1000 is the wrapper's own code with 1001 just past it. A negative code must fall
    // to the unknown name too.
    const struct
    {
        int code;
        const char* name;
    } cases[] = {{0, "SQLITE_OK"},          {1, "SQLITE_ERROR"},   {5, "SQLITE_BUSY"},
                 {19, "SQLITE_CONSTRAINT"}, {25, "SQLITE_RANGE"},  {26, "UNKNOWN_ERROR"},
                 {99, "UNKNOWN_ERROR"},     {100, "SQLITE_ROW"},   {101, "SQLITE_DONE"},
                 {1000, "CPPSQLITE_ERROR"}, {-1, "UNKNOWN_ERROR"}, {1001, "UNKNOWN_ERROR"}};
    for (const auto& c : cases)
        EXPECT_STREQ(CppSQLite3Exception::errorCodeAsString(c.code), c.name) << c.code;
}

TEST(CppSQLite3Exception, MessageFormatAndCopies)
{
    // The message is built as name[code]: text, and tests below compare against that exact form.
    const CppSQLite3Exception notOpen(1000, "Database not open");
    EXPECT_EQ(notOpen.errorCode(), 1000);
    EXPECT_STREQ(notOpen.errorMessage(), "CPPSQLITE_ERROR[1000]: Database not open");
    // A null text leaves nothing after the colon and space; the prefix is still there.
    EXPECT_STREQ(CppSQLite3Exception(1, nullptr).errorMessage(), "SQLITE_ERROR[1]: ");

    // The text given with the free flag belongs to the exception (the sanitizer
    // builds catch a leak or a double free here).
    CppSQLite3Exception owned(26, sqlite3_mprintf("odd %d", 7), true);
    CppSQLite3Exception copy(owned);
    // The target already holds a text here, so assignment has to release that one as well as take
    // over the new content.
    copy = owned;
    EXPECT_STREQ(copy.errorMessage(), "UNKNOWN_ERROR[26]: odd 7");
}

// The text is changed in place. A quote is doubled whether or not it is already part of a pair, so
// two quotes become four; cleaning twice would therefore turn O'Brien into O''''Brien. Backslashes
// become forward slashes, which means the original text cannot be recovered.
TEST(CleanStringForDb, DoublesQuotesAndTurnsBackslashes)
{
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {{"plain text", "plain text"},
                 {"O'Brien\\Front", "O''Brien/Front"},
                 {"''", "''''"},
                 {"C:\\a\\b", "C:/a/b"},
                 {"", ""}};
    for (const auto& c : cases)
    {
        juce::String text(c.in);
        cleanStringForDb(text);
        EXPECT_EQ(text, juce::String(c.out)) << c.in;
    }
}

TEST_F(WrapperTest, ReadsRowsTypesAndNulls)
{
    // The query comes back already standing on its first row, so fields are read before any
    // nextRow, and eof is what tells an empty result apart.
    auto q = db.execQuery("SELECT id, name, value FROM T ORDER BY id");
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.numFields(), 3);
    EXPECT_EQ(q.getIntField(0), 1);
    EXPECT_STREQ(q.getStringField(1), "one");
    EXPECT_DOUBLE_EQ(q.getFloatField(2), 1.5);
    EXPECT_EQ(q.fieldDataType(0), SQLITE_INTEGER);
    EXPECT_EQ(q.fieldDataType(2), SQLITE_FLOAT);
    q.nextRow();
    ASSERT_FALSE(q.eof());
    // The same NULL shows differently by reader: a null pointer from fieldValue, an empty string
    // from getStringField, and the caller's default from getIntField.
    EXPECT_TRUE(q.fieldIsNull(1));
    EXPECT_EQ(q.fieldValue(1), nullptr);
    EXPECT_STREQ(q.getStringField(1), "");
    EXPECT_EQ(q.getIntField(2, -7), -7);
    q.nextRow();
    EXPECT_TRUE(q.eof());
    // Past the last row every column reads as NULL.
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(q.fieldDataType(column), SQLITE_NULL);
    EXPECT_EQ(q.getIntField(0), 0);
}

TEST_F(WrapperTest, FieldChecksRaiseTheWrapperErrors)
{
    auto q = db.execQuery("SELECT id, name FROM T");
    EXPECT_EQ(q.fieldIndex("name"), 1);
    // Two columns are selected, so 0 and 1 are valid, and 2 and -1 are the nearest indexes
    // outside.
    EXPECT_EQ(messageOf([&] { q.fieldValue(2); }), "CPPSQLITE_ERROR[1000]: Invalid field index requested");
    EXPECT_EQ(messageOf([&] { q.fieldValue(-1); }), "CPPSQLITE_ERROR[1000]: Invalid field index requested");
    // Field names are matched by exact case, although SQLite itself ignores case in column names.
    EXPECT_EQ(messageOf([&] { q.fieldIndex("Name"); }),
              "CPPSQLITE_ERROR[1000]: Invalid field name requested");
    EXPECT_EQ(messageOf([&] { q.fieldIndex(nullptr); }),
              "CPPSQLITE_ERROR[1000]: Invalid field name requested");

    // A query without a statement counts as finished, so a loop over it never starts. Its typed
    // getters return their defaults, while fieldValue and nextRow throw.
    const CppSQLite3Query empty;
    EXPECT_TRUE(empty.eof());
    EXPECT_EQ(empty.numFields(), 0);
    EXPECT_EQ(empty.getIntField(0, 3), 3);
    EXPECT_STREQ(empty.getStringField(0, "none"), "none");
    EXPECT_EQ(messageOf([&] { empty.fieldValue(0); }), "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");
    EXPECT_EQ(messageOf([&] { const_cast<CppSQLite3Query&>(empty).nextRow(); }),
              "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");

    CppSQLite3DB closed;
    EXPECT_EQ(messageOf([&] { closed.execQuery("SELECT 1"); }), "CPPSQLITE_ERROR[1000]: Database not open");
    // A scalar query that finds no row is an error, not a zero. A count yields one row even when
    // nothing matches.
    EXPECT_EQ(messageOf([&] { db.execScalar("SELECT id FROM T WHERE id = 99"); }),
              "CPPSQLITE_ERROR[1000]: Invalid scalar query");
    EXPECT_EQ(db.execScalar("SELECT count(*) FROM T"), 2);
}

TEST_F(WrapperTest, CopyingAQueryMovesItsStatement)
{
    {
        // Copying and assigning hand the statement over and leave the source empty, so that one
        // object alone finalizes it. The source then behaves like a default-constructed query and
        // throws when a field is read.
        auto first = db.execQuery("SELECT id FROM T ORDER BY id");
        CppSQLite3Query second(first);
        EXPECT_FALSE(first.hasStatement());
        EXPECT_EQ(messageOf([&] { first.fieldValue(0); }),
                  "CPPSQLITE_ERROR[1000]: Null Virtual Machine pointer");
        EXPECT_EQ(second.getIntField(0), 1);

        CppSQLite3Query third;
        third = second;
        EXPECT_FALSE(second.hasStatement());
        // The position moves along with the statement: this step goes from id 1 to id 2 instead of
        // running the query again.
        third.nextRow();
        EXPECT_EQ(third.getIntField(0), 2);

        third = db.execQuery("SELECT name FROM T WHERE id = 1"); // finalizes the old statement
        EXPECT_STREQ(third.getStringField(0), "one");
    }
    // Every statement was released exactly once: none is left running (kept ones
    // wait reset in the cache; a double finalize would crash the sanitizer builds).
    for (auto* s = sqlite3_next_stmt(db.getHandle(), nullptr); s != nullptr;
         s = sqlite3_next_stmt(db.getHandle(), s))
        EXPECT_EQ(sqlite3_stmt_busy(s), 0);
}

TEST_F(WrapperTest, SameStatementTwiceAtOnceAndAfterReopen)
{
    const char* sql = "SELECT id FROM T WHERE id >= ? ORDER BY id";
    int pairs = 0;
    // Both loops use the same SQL text while the outer one is still mid-run, so the inner query
    // needs a statement of its own. Sharing the cached one would rebind and reset the outer loop.
    for (auto outer = db.execQuery(sql, {1}); !outer.eof(); outer.nextRow())
        for (auto inner = db.execQuery(sql, {outer.getIntField(0)}); !inner.eof(); inner.nextRow())
            ++pairs;
    EXPECT_EQ(pairs, 3); // (1,1) (1,2) (2,2)

    // The cached statement sees new values and new rows.
    db.execQuery("INSERT INTO T (id) VALUES (3)");
    EXPECT_EQ(db.execQuery(sql, {3}).getIntField(0), 3);

    // A query that outlives its connection still cleans up after itself.
    auto leftover = db.execQuery(sql, {1});
    db.close();
    db.open(path.c_str());
    EXPECT_EQ(db.execQuery(sql, {2}).getIntField(0), 2);
    // Releases the statement of the closed connection while the new connection is in use. The
    // count afterwards shows the new one still works, with the two fixture rows and the added row
    // 3.
    leftover = CppSQLite3Query();
    EXPECT_EQ(db.execScalar("SELECT count(*) FROM T"), 3);
}

TEST_F(WrapperTest, ValuesAreBoundNotPasted)
{
    // Holds a quote, a backslash, the end of a statement and a two-byte UTF-8 character. Bound as
    // a value it must come back unchanged, which cleanStringForDb could not offer.
    const juce::String hostile = juce::String::fromUTF8("O'Brien\\Front'); DROP TABLE T;-- \xc3\xa9");
    // The id 1 << 40 is 1099511627776, too large for 32 bits, so the row is found again only if
    // the value is bound at full width.
    db.execQuery("INSERT INTO T (id, name, value) VALUES (?, ?, ?)", {juce::int64(1) << 40, hostile, 0.1f});
    auto q = db.execQuery("SELECT name, value, typeof(value) FROM T WHERE id = ?", {juce::int64(1) << 40});
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(juce::String::fromUTF8(q.getStringField(0)), hostile);
    // Plain widening of 0.1f to double would give about 0.10000000149, and this exact comparison
    // would fail.
    EXPECT_EQ(q.getFloatField(1), 0.1); // the float's shortest decimal form
    EXPECT_STREQ(q.getStringField(2), "real");

    // A nullptr is bound as NULL and true as 1.
    db.execQuery("UPDATE T SET name = ?, value = ? WHERE id = ?", {nullptr, true, 1});
    auto row = db.execQuery("SELECT name, value FROM T WHERE id = 1");
    EXPECT_TRUE(row.fieldIsNull(0));
    EXPECT_EQ(row.getIntField(1), 1);
    // Two fixture rows and one insert make three: the DROP TABLE inside the text was stored, not
    // run.
    EXPECT_EQ(db.execScalar("SELECT count(*) FROM T"), 3);

    try
    {
        // SQLite would treat the unbound second placeholder as NULL and run the statement; the
        // wrapper has to throw before that.
        db.execQuery("SELECT * FROM T WHERE id = ? AND name = ?", {1});
        FAIL() << "a missing value must not run the statement";
    }
    catch (const CppSQLite3Exception& e)
    {
        EXPECT_EQ(e.errorCode(), SQLITE_RANGE);
    }
}

TEST_F(WrapperTest, StepAndCompileFailuresCarrySqliteCodes)
{
    // The first two statements fail when compiled, the third only when stepped, because id 1 is
    // taken. Both routes must carry SQLite's own code.
    const struct
    {
        const char* sql;
        int code;
    } cases[] = {{"SELEC 1", SQLITE_ERROR},
                 {"SELECT nothing FROM T", SQLITE_ERROR},
                 {"INSERT INTO T (id) VALUES (1)", SQLITE_CONSTRAINT}};
    for (const auto& c : cases)
    {
        try
        {
            db.execQuery(c.sql);
            ADD_FAILURE() << c.sql;
        }
        catch (const CppSQLite3Exception& e)
        {
            EXPECT_EQ(e.errorCode(), c.code) << c.sql;
            // Only the prefix is compared, since the rest of the message is SQLite's wording.
            EXPECT_TRUE(juce::String(e.errorMessage())
                            .startsWith(juce::String(CppSQLite3Exception::errorCodeAsString(c.code)) + "[" +
                                        juce::String(c.code) + "]: "))
                << e.errorMessage();
        }
    }
    // No prepared statement may remain on the connection: the failed ones are neither leaked nor
    // kept in the cache.
    EXPECT_EQ(sqlite3_next_stmt(db.getHandle(), nullptr), nullptr);
}

TEST_F(WrapperTest, OpenFailureAndBusyTimeout)
{
    CppSQLite3DB bad;
    try
    {
        // SQLite creates a missing file but not missing folders, so this open cannot succeed.
        bad.open(folder.getChildFile("missing/dir/x.db").getFullPathName().toRawUTF8());
        FAIL();
    }
    catch (const CppSQLite3Exception& e)
    {
        EXPECT_EQ(e.errorCode(), SQLITE_CANTOPEN);
    }
    EXPECT_FALSE(bad.isConnected());

    // A second connection waits for the lock up to its timeout, then fails busy.
    db.execDML("BEGIN EXCLUSIVE");
    CppSQLite3DB other;
    // Set before open, so the wrapper has to remember the value and apply it once there is a
    // connection.
    other.setBusyTimeout(150);
    other.open(path.c_str());
    const auto start = std::chrono::steady_clock::now();
    try
    {
        other.execQuery("SELECT count(*) FROM T");
        FAIL();
    }
    catch (const CppSQLite3Exception& e)
    {
        EXPECT_EQ(e.errorCode(), SQLITE_BUSY);
        EXPECT_STREQ(CppSQLite3Exception::errorCodeAsString(e.errorCode()), "SQLITE_BUSY");
    }
    // The bound leaves 50 ms of slack below the 150 ms timeout. There is no upper bound, since a
    // loaded machine may take longer.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    db.execDML("COMMIT");
    // The busy error leaves the second connection usable once the lock is released.
    EXPECT_EQ(other.execScalar("SELECT count(*) FROM T"), 2);
}

TEST_F(WrapperTest, TextReadsTakeTheStoredLengthAndReplaceInvalidBytes)
{
    // Stored as the file would hold them: raw bytes, a NUL inside one value.
    const std::string stored[] = {std::string("ab\0cd", 5), "\x80" + std::string(3000, 'A'), "Caf\xC3\xA9"};
    // The raw SQLite calls put the bytes in as they are, without any conversion by the wrapper.
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db.getHandle(), "INSERT INTO T (id, name) VALUES (?, ?)", -1, &insert, nullptr),
        SQLITE_OK);
    for (size_t i = 0; i < 3; ++i)
    {
        // Ids 10 to 12 stay clear of the fixture's rows, so the query below can pick them with id
        // >= 10.
        sqlite3_bind_int(insert, 1, 10 + (int)i);
        // The byte count is passed so that the NUL does not end the text. SQLITE_STATIC means
        // SQLite makes no copy, which holds here because the strings outlive the statement.
        sqlite3_bind_text(insert, 2, stored[i].data(), (int)stored[i].size(), SQLITE_STATIC);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
        // Without the reset, binding the next row's values would be refused.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);

    const juce::String replacement = juce::String::charToString(0xFFFD);
    auto q = db.execQuery("SELECT name FROM T WHERE id >= 10 ORDER BY id");
    // The text after the NUL survives because the stored length decides where it ends; the NUL
    // itself is shown as U+FFFD.
    EXPECT_EQ(q.getTextField(0), "ab" + replacement + "cd");
    q.nextRow();
    EXPECT_EQ(q.getTextField(0), replacement + juce::String::repeatedString("A", 3000));
    q.nextRow();
    EXPECT_EQ(q.getTextField(0), "Caf" + juce::String::charToString(0xE9));
    EXPECT_EQ(db.execQuery("SELECT name FROM T WHERE id = 2").getTextField(0), ""); // NULL
    EXPECT_EQ(CppSQLite3Query().getTextField(0), "");

    // SQLite's messages quote what the statement named, bytes and all.
    try
    {
        // The bytes C0 80 form no valid sequence and are replaced one by one, hence two
        // replacement characters at the end of the expected name.
        db.execQuery("SELECT * FROM \"\x80zz\xC0\x80\"");
        ADD_FAILURE() << "no error";
    }
    catch (const CppSQLite3Exception& e)
    {
        EXPECT_EQ(e.errorText(),
                  "SQLITE_ERROR[1]: no such table: " + replacement + "zz" + replacement + replacement);
    }
}
