#include "database/CueModel.h"
#include "database/CuelistModel.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "support/ScriptedPrompts.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <vector>

// 10,000 cue rows written in one transaction and read back: through the row models
// (create, one column write per cue, the cue list, three column reads per cue);
// with raw prepared statements running the same statements, each compiled once;
// and with raw statements that insert each row whole and read them in one scan.
namespace
{
constexpr int cueCount = 10000;

// A fresh show with one look and one cuelist, open on the show database.
class BenchShow
{
public:
    // The members are initialised before this body runs, so a prompt raised while the show is
    // being created is already answered with 0 and counted in errors.
    BenchShow()
    {
        file = uniqueTempFolder("ombra-cue-rows").withFileExtension("omb");
        ShowSchema::createNewShow(file);
        db = TalvoDatabase::getInstance();
        db->execDML("PRAGMA foreign_keys = ON;"
                    "INSERT INTO Looks (LookID, Name) VALUES (1, 'Look');"
                    "INSERT INTO Cuelists (CuelistID, Name) VALUES (1, 'List');");
    }
    ~BenchShow()
    {
        // The database object goes before its file, so the file is not removed under an open
        // connection.
        TalvoDatabase::deleteInstance();
        file.deleteFile();
    }

    juce::File file;
    TalvoDatabase* db = nullptr;
    int errors = 0;
    PromptsAnsweredBy prompts{[this](const PromptRequest&)
                              {
                                  ++errors;
                                  return 0;
                              }};
};

void ModelLayer(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        BenchShow show;
        state.ResumeTiming();

        // Without the surrounding transaction SQLite would commit each write by itself, and the
        // commits would swamp the cost of the models.
        show.db->startTransaction();
        for (int i = 0; i < cueCount; ++i)
        {
            CueModel cue;
            cue.createCue(1, 1);
            // Numbers run from 1 to 10,000, which gives the checksum its closed form.
            cue.setIntField("NumberMajor", i + 1, dbChangeComplete);
        }
        show.db->endTransaction();

        long long checksum = 0;
        for (const auto& cue : CuelistModel(1).getCues())
        {
            checksum += cue.getIntField("NumberMajor");
            checksum += cue.getStringField("Name").length();
            checksum += static_cast<long long>(cue.getFloatField("FadeInTime"));
        }
        benchmark::DoNotOptimize(checksum);

        state.PauseTiming();
        // The numbers sum to 10,000 * 10,001 / 2 = 50,005,000. Each cue adds 5 more: 4 for the
        // length of 'Look', the name taken from its look, and 1 for the whole part of FadeInTime,
        // which is not set here. The total is 50,055,000. Changing the look's name or the default
        // fade changes the 5 in all three checks.
        if (show.errors != 0 ||
            checksum != static_cast<long long>(cueCount) * (cueCount + 1) / 2 + 5LL * cueCount)
            state.SkipWithError("wrong result");
        state.ResumeTiming();
    }
    // One item is one cue, written and read.
    state.SetItemsProcessed(state.iterations() * cueCount);
}

void RawSqliteSameStatements(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        BenchShow show;
        sqlite3* handle = show.db->db.getHandle();
        // On a failed compile SQLite sets the statement to null, so the caller gets null, and
        // finalising null later does nothing.
        auto prepare = [handle](const char* sql)
        {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
            return statement;
        };
        state.ResumeTiming();

        // Compiling happens with the timer running, but once per statement and not once per cue.
        sqlite3_stmt* begin = prepare("BEGIN TRANSACTION");
        sqlite3_stmt* name = prepare("SELECT Name FROM Looks WHERE LookID = ?");
        // The row goes in with a fixed NumberMajor that the update below replaces with i + 1, so
        // each cue costs two writes here, against one in RawSqliteBulk.
        sqlite3_stmt* insert =
            prepare("INSERT INTO Cues(CuelistID, LookID, Name, NumberMajor) VALUES(?, ?, ?, 9999999)");
        sqlite3_stmt* update = prepare("UPDATE Cues SET NumberMajor=? WHERE CueID=?");
        sqlite3_stmt* commit = prepare("COMMIT");
        sqlite3_step(begin);
        for (int i = 0; i < cueCount; ++i)
        {
            sqlite3_bind_int(name, 1, 1);
            sqlite3_step(name);
            sqlite3_bind_int(insert, 1, 1);
            sqlite3_bind_int(insert, 2, 1);
            // The column's text belongs to the name statement and lasts only until that is stepped
            // or reset. SQLITE_TRANSIENT makes SQLite take its own copy.
            sqlite3_bind_text(insert, 3, reinterpret_cast<const char*>(sqlite3_column_text(name, 0)), -1,
                              SQLITE_TRANSIENT);
            sqlite3_step(insert);
            // A statement that has been stepped must be reset before it can be bound again, or the
            // next round's binds fail with SQLITE_MISUSE.
            sqlite3_reset(name);
            sqlite3_reset(insert);
            // Read straight after the insert, since the next insert on this connection replaces
            // it. The update finds its row by this id.
            const auto id = sqlite3_last_insert_rowid(handle);
            sqlite3_bind_int(update, 1, i + 1);
            sqlite3_bind_int64(update, 2, id);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        sqlite3_step(commit);

        long long checksum = 0;
        sqlite3_stmt* list =
            prepare("SELECT CueID FROM Cues WHERE CuelistID = ? ORDER BY NumberMajor, NumberMinor");
        sqlite3_stmt* major = prepare("SELECT NumberMajor FROM Cues WHERE CueID = ?");
        sqlite3_stmt* cueName = prepare("SELECT Name FROM Cues WHERE CueID = ?");
        sqlite3_stmt* fadeIn = prepare("SELECT FadeInTime FROM Cues WHERE CueID = ?");
        // The ids are gathered in full before any column is read, so the list query is finished
        // when the single reads begin.
        std::vector<sqlite3_int64> ids;
        sqlite3_bind_int(list, 1, 1);
        while (sqlite3_step(list) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(list, 0));
        sqlite3_reset(list);
        // One statement at a time, each reset before the next, as the models do.
        auto readColumn = [](sqlite3_stmt* statement, sqlite3_int64 id, auto read)
        {
            // The value is read before the reset, because the row's columns are gone after it.
            // Each reader's result widens to long long to suit the checksum.
            sqlite3_bind_int64(statement, 1, id);
            sqlite3_step(statement);
            const long long value = read(statement);
            sqlite3_reset(statement);
            return value;
        };
        for (const auto id : ids)
        {
            checksum += readColumn(major, id, [](sqlite3_stmt* s) { return sqlite3_column_int(s, 0); });
            // This counts bytes where the model benchmark counts characters; the two agree only
            // while the name is plain ASCII, as 'Look' is.
            checksum += readColumn(cueName, id, [](sqlite3_stmt* s) { return sqlite3_column_bytes(s, 0); });
            checksum += readColumn(fadeIn, id,
                                   [](sqlite3_stmt* s)
                                   { return static_cast<long long>(sqlite3_column_double(s, 0)); });
        }
        // SQLite refuses an ordinary close while statements are still open, so all nine are
        // finalised before the show is torn down.
        for (auto* s : {begin, name, insert, update, commit, list, major, cueName, fadeIn})
            sqlite3_finalize(s);
        benchmark::DoNotOptimize(checksum);

        state.PauseTiming();
        // A row that was not written or not found lowers the sum, so this one comparison covers
        // the steps above.
        if (checksum != static_cast<long long>(cueCount) * (cueCount + 1) / 2 + 5LL * cueCount)
            state.SkipWithError("wrong result");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * cueCount);
}

// The lower bound of the three: 10,000 inserts with no update after them, then a single query in
// place of one list and 30,000 lookups. The look's name is still fetched for every row.
void RawSqliteBulk(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        BenchShow show;
        sqlite3* handle = show.db->db.getHandle();
        state.ResumeTiming();

        sqlite3_exec(handle, "BEGIN TRANSACTION", nullptr, nullptr, nullptr);
        sqlite3_stmt* name = nullptr;
        sqlite3_prepare_v2(handle, "SELECT Name FROM Looks WHERE LookID = ?", -1, &name, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(handle,
                           "INSERT INTO Cues(CuelistID, LookID, Name, NumberMajor) VALUES(?, ?, ?, ?)", -1,
                           &insert, nullptr);
        for (int i = 0; i < cueCount; ++i)
        {
            sqlite3_bind_int(name, 1, 1);
            sqlite3_step(name);
            sqlite3_bind_int(insert, 1, 1);
            sqlite3_bind_int(insert, 2, 1);
            sqlite3_bind_text(insert, 3, reinterpret_cast<const char*>(sqlite3_column_text(name, 0)), -1,
                              SQLITE_TRANSIENT);
            // The final number goes in with the row, so its id is never needed.
            sqlite3_bind_int(insert, 4, i + 1);
            sqlite3_step(insert);
            sqlite3_reset(insert);
            sqlite3_reset(name);
        }
        sqlite3_finalize(insert);
        sqlite3_finalize(name);
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);

        long long checksum = 0;
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(handle,
                           "SELECT NumberMajor, Name, FadeInTime FROM Cues WHERE CuelistID = ? "
                           "ORDER BY NumberMajor, NumberMinor",
                           -1, &select, nullptr);
        sqlite3_bind_int(select, 1, 1);
        while (sqlite3_step(select) == SQLITE_ROW)
        {
            // Result columns count from 0, while the bound parameters above count from 1.
            checksum += sqlite3_column_int(select, 0);
            checksum += sqlite3_column_bytes(select, 1);
            checksum += static_cast<long long>(sqlite3_column_double(select, 2));
        }
        sqlite3_finalize(select);
        benchmark::DoNotOptimize(checksum);

        state.PauseTiming();
        if (checksum != static_cast<long long>(cueCount) * (cueCount + 1) / 2 + 5LL * cueCount)
            state.SkipWithError("wrong result");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * cueCount);
}
} // namespace

// Each benchmark repeats until it has at least two seconds of measured time.
BENCHMARK(ModelLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RawSqliteSameStatements)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RawSqliteBulk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
