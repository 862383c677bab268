#include "app/PromptService.h"
#include "database/CueModel.h"
#include "database/CuelistModel.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

// 10,000 cue rows written in one transaction and read back: once through the row
// models (create, one column write per cue, column reads), once with hand-written
// prepared statements doing the same rows.
namespace
{
constexpr int cueCount = 10000;

// A fresh show with one look and one cuelist, open on the show database.
class BenchShow
{
public:
    BenchShow()
    {
        PromptService::setResponder(
            [this](const PromptRequest&)
            {
                ++errors;
                return 0;
            });
        file = juce::File::createTempFile(".omb");
        ShowSchema::createNewShow(file);
        db = TalvoDatabase::getInstance();
        db->execDML("PRAGMA foreign_keys = ON;"
                    "INSERT INTO Looks (LookID, Name) VALUES (1, 'Look');"
                    "INSERT INTO Cuelists (CuelistID, Name) VALUES (1, 'List');");
    }
    ~BenchShow()
    {
        TalvoDatabase::deleteInstance();
        file.deleteFile();
        PromptService::clearResponder();
    }

    juce::File file;
    TalvoDatabase* db = nullptr;
    int errors = 0;
};

void ModelLayer(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        BenchShow show;
        state.ResumeTiming();

        show.db->startTransaction();
        for (int i = 0; i < cueCount; ++i)
        {
            CueModel cue;
            cue.createCue(1, 1);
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
        if (show.errors != 0 ||
            checksum != static_cast<long long>(cueCount) * (cueCount + 1) / 2 + 5LL * cueCount)
            state.SkipWithError("wrong result");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * cueCount);
}

void RawSqlite(benchmark::State& state)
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

BENCHMARK(ModelLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RawSqlite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
