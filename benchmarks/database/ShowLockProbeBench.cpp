#include "database/ShowFileProbe.h"
#include "database/ShowSchema.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <vector>

#include <fcntl.h>
#include <unistd.h>

// The looks at another program's locks that every show open makes on the message
// thread, on a large show (1,000 devices, 5,000 cues) with a short and a long list of
// the system's locks and of this process's open files, and the look at the show's
// contents that comes before them.
namespace
{
constexpr int devices = 1000;
constexpr int cues = 5000;

void exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// A new show with `devices` patched devices and `cues` cues of a look each, in WAL
// mode with its log beside it when asked.
class LargeShow
{
public:
    explicit LargeShow(bool walWithLog) : folder(uniqueTempFolder("ombra-lock-probe"))
    {
        folder.createDirectory();
        sqlite3* db = nullptr;
        sqlite3_open(show().getFullPathName().toRawUTF8(), &db);
        exec(db, ShowSchema::NewShowScript);
        exec(db, "BEGIN");
        const auto fill = juce::String("INSERT INTO PatchedFixtures (FixtureModeID, CustomName, DmxUniverse, "
                                       "DmxChannel, DeviceNumber) SELECT 1, 'Device ' || n, n / 512, n % 512 "
                                       "+ 1, n FROM (WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 "
                                       "FROM c WHERE n<") +
                          juce::String(devices) +
                          ") SELECT n FROM c);"
                          "INSERT INTO Cuelists (Name) VALUES ('Main');"
                          "INSERT INTO Looks (Name, Description) SELECT 'Look ' || n, printf('%.100c', 'd') "
                          "FROM (WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c WHERE n<" +
                          juce::String(cues) +
                          ") SELECT n FROM c);"
                          "INSERT INTO Cues (CuelistID, LookID, NumberMajor, Name, Description) SELECT 1, "
                          "LookID, LookID, Name, Description FROM Looks;";
        exec(db, fill.toRawUTF8());
        exec(db, "COMMIT");
        if (walWithLog)
        {
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            exec(db, "PRAGMA journal_mode=WAL; UPDATE Cues SET Name = Name || '.' WHERE CueID % 10 = 0");
        }
        sqlite3_close(db);
    }
    ~LargeShow() { folder.deleteRecursively(); }
    juce::File show() const { return folder.getChildFile("Large.omb"); }

    const juce::File folder;
};

// `count` lines more in /proc/locks: locks this process holds on bytes of a file of
// its own, none next to another so that none merge.
class ManyLocks
{
public:
    explicit ManyLocks(int count) : file(juce::File::createTempFile("ombra-many-locks"))
    {
        file.create();
        fd = ::open(file.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
        for (int i = 0; i < count && fd >= 0; ++i)
        {
            struct flock range
            {
            };
            range.l_type = F_WRLCK;
            range.l_whence = SEEK_SET;
            range.l_start = 2 * (off_t)i;
            range.l_len = 1;
            ::fcntl(fd, F_SETLK, &range);
        }
    }
    ~ManyLocks()
    {
        if (fd >= 0)
            ::close(fd);
        file.deleteFile();
    }

    const juce::File file;
    int fd = -1;
};
} // namespace

// Whether another program holds the show (none does), asked of the kernel about the
// show's own lock bytes, with 0, 1,000 and 10,000 other locks listed.
static void BM_ShowInUseByAnotherProgram(benchmark::State& st)
{
    const LargeShow large(false);
    const ManyLocks others((int)st.range(0));
    for (auto _ : st)
        benchmark::DoNotOptimize(ShowFileProbe::inUseByAnotherProgram(large.show()));
    st.SetItemsProcessed(st.iterations() * (st.range(0) + 1));
}
BENCHMARK(BM_ShowInUseByAnotherProgram)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The holder named in "Show in use" (none found), on the same lists.
static void BM_ShowLockHolder(benchmark::State& st)
{
    const LargeShow large(false);
    const ManyLocks others((int)st.range(0));
    for (auto _ : st)
        benchmark::DoNotOptimize(ShowFileProbe::lockHolderOf(large.show()).length());
    st.SetItemsProcessed(st.iterations() * (st.range(0) + 1));
}
BENCHMARK(BM_ShowLockHolder)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same with 0, 100 and 1,000 more files open in this process: a descriptor of the
// process already open on the show is looked for among them.
static void BM_ShowInUseWithOpenFiles(benchmark::State& st)
{
    const LargeShow large(false);
    std::vector<int> open;
    for (int i = 0; i < st.range(0); ++i)
        open.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    for (auto _ : st)
        benchmark::DoNotOptimize(ShowFileProbe::inUseByAnotherProgram(large.show()));
    for (const int fd : open)
        ::close(fd);
}
BENCHMARK(BM_ShowInUseWithOpenFiles)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The look at the large show before anything is asked: read where it lies (0), or,
// for a WAL show with its log beside it, from a copy of the two (1).
static void BM_ShowProbeOfALargeShow(benchmark::State& st)
{
    const LargeShow large(st.range(0) == 1);
    for (auto _ : st)
        benchmark::DoNotOptimize(ShowFileProbe::probe(large.show()).schemaVersion);
    st.SetBytesProcessed(st.iterations() * large.show().getSize());
}
BENCHMARK(BM_ShowProbeOfALargeShow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
