#include "database/ShowFileProbe.h"

#include "base/RegularFile.h"
#include "base/Utf8Text.h"
#include "database/CppSQLite3.h"
#include "database/FileSystemRoom.h"
#include "database/LongPathVfs.h"
#include "database/ShowSchema.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace
{
struct SqliteCloser
{
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, SqliteCloser>;

struct StatementFinaliser
{
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinaliser>;

Connection openConnection(const juce::File& file, int flags, int& rc)
{
    LongPathVfs::install();
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(file.getFullPathName().toRawUTF8(), &raw, flags, nullptr);
    // Another program on the same show may be in the middle of a write.
    if (raw != nullptr)
        sqlite3_busy_timeout(raw, 2000);
    return Connection(raw);
}

// Named and worded as the show database's own error boxes.
ShowFileProbe::Outcome failure(sqlite3* db, int rc)
{
    const int code = rc & 0xff;
    const CppSQLite3Exception error(code, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    ShowFileProbe::Outcome out;
    out.ok = false;
    out.errorCode = code;
    out.errorName = CppSQLite3Exception::errorCodeAsString(code);
    out.errorMessage = error.errorText();
    return out;
}

// The declaration of a table exactly as a new show creates it, taken from the
// new-show script run in memory.
juce::String newShowTableDeclaration(const juce::String& table)
{
    sqlite3* raw = nullptr;
    sqlite3_open(":memory:", &raw);
    Connection db(raw);
    juce::String sql;
    if (sqlite3_exec(db.get(), ShowSchema::NewShowScript, nullptr, nullptr, nullptr) != SQLITE_OK)
        return sql;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT sql FROM sqlite_master WHERE type='table' AND name=?", -1, &s,
                       nullptr);
    Statement query(s);
    sqlite3_bind_text(query.get(), 1, table.toRawUTF8(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(query.get()) == SQLITE_ROW)
        sql = sqliteColumnText(query.get(), 0);
    return sql;
}
} // namespace

namespace
{
// Named and worded as the show database's own error boxes; SQLite's words for the
// code when the connection holds none for it.
ShowFileProbe::Outcome failureOf(sqlite3* db, int rc)
{
    const bool own = db != nullptr && (sqlite3_errcode(db) & 0xff) == (rc & 0xff);
    return failure(own ? db : nullptr, rc);
}

void setFailure(ShowFileProbe::Probe& out, const ShowFileProbe::Outcome& o)
{
    out.kind = ShowFileProbe::Probe::Kind::sqliteError;
    out.errorCode = o.errorCode;
    out.errorName = o.errorName;
    out.errorMessage = o.errorMessage;
}

// The tables of a new show, each of which the open and the program read.
const juce::StringArray& showTables()
{
    static const juce::StringArray tables = []
    {
        juce::StringArray names;
        sqlite3* raw = nullptr;
        sqlite3_open(":memory:", &raw);
        Connection db(raw);
        if (sqlite3_exec(db.get(), ShowSchema::NewShowScript, nullptr, nullptr, nullptr) != SQLITE_OK)
            return names;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db.get(),
                           "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                           "ORDER BY name",
                           -1, &s, nullptr);
        Statement query(s);
        while (sqlite3_step(query.get()) == SQLITE_ROW)
            names.add(sqliteColumnText(query.get(), 0));
        return names;
    }();
    return tables;
}

// The first table of a show that the database lacks, empty when it has them all.
int firstMissingTable(sqlite3* db, juce::String& missing)
{
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name=?", -1,
                                &raw, nullptr);
    Statement count(raw);
    if (rc != SQLITE_OK)
        return rc;
    for (const auto& table : showTables())
    {
        sqlite3_reset(count.get());
        sqlite3_bind_text(count.get(), 1, table.toRawUTF8(), -1, SQLITE_TRANSIENT);
        if ((rc = sqlite3_step(count.get())) != SQLITE_ROW)
            return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
        if (sqlite3_column_int(count.get(), 0) == 0)
        {
            missing = table;
            break;
        }
    }
    return SQLITE_OK;
}

// SQLite's own check of every page and record (without the indexes' contents).
int checkPages(sqlite3* db)
{
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &raw, nullptr);
    Statement check(raw);
    if (rc != SQLITE_OK)
        return rc;
    if ((rc = sqlite3_step(check.get())) != SQLITE_ROW)
    {
        // A value that fails to compute (a crafted column) is no damage: the program
        // reads past it.
        const int code = rc & 0xff;
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_IOERR || code == SQLITE_DONE)
            return code == SQLITE_DONE ? SQLITE_CORRUPT : rc;
        return SQLITE_OK;
    }
    return sqliteColumnText(check.get(), 0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
}

ShowFileProbe::Outcome runUpgrade(sqlite3* db, int fromVersion);

// The upgrade of a show, run on a copy of it in memory; `image` keeps the copy.
ShowFileProbe::Outcome tryUpgrade(sqlite3* db, int fromVersion, Connection& image)
{
    sqlite3* raw = nullptr;
    int rc = sqlite3_open(":memory:", &raw);
    image.reset(raw);
    if (rc != SQLITE_OK)
        return failureOf(image.get(), rc);
    auto* copy = sqlite3_backup_init(image.get(), "main", db, "main");
    if (copy == nullptr)
        return failureOf(image.get(), sqlite3_errcode(image.get()));
    rc = sqlite3_backup_step(copy, -1);
    sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE)
        return failureOf(image.get(), rc);
    return runUpgrade(image.get(), fromVersion);
}

// Everything the probe learns from an open connection; a database error on the way
// is returned (and the probe's fields are left as far as they got).
int inspect(sqlite3* db, ShowFileProbe::Probe& out)
{
    using Probe = ShowFileProbe::Probe;
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "select count(*) from sqlite_master where type='table' and name=?", -1,
                                &raw, nullptr);
    Statement count(raw);
    if (rc != SQLITE_OK)
        return rc;
    sqlite3_bind_text(count.get(), 1, "PatchedFixtures", -1, SQLITE_STATIC);
    rc = sqlite3_step(count.get());
    if (rc != SQLITE_ROW)
        return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    if (sqlite3_column_int(count.get(), 0) == 0)
    {
        out.kind = Probe::Kind::notAShow;
        return SQLITE_OK;
    }

    out.kind = Probe::Kind::show;
    raw = nullptr;
    // Without a Things table there is no version: the file is an invalid show.
    if (sqlite3_prepare_v2(db, "SELECT Value FROM Things WHERE Name=? ORDER BY ThingID LIMIT 1", -1, &raw,
                           nullptr) != SQLITE_OK)
        return SQLITE_OK;
    Statement version(raw);
    sqlite3_bind_text(version.get(), 1, "SchemaVersion", -1, SQLITE_STATIC);
    if ((rc = sqlite3_step(version.get())) == SQLITE_ROW)
        out.schemaVersion = sqliteColumnText(version.get(), 0).trim().getIntValue();
    else if (rc != SQLITE_DONE)
        return rc;

    // A version the open refuses needs no closer look.
    if (out.schemaVersion < ShowFileProbe::oldestUpgradableVersion ||
        out.schemaVersion > ShowFileProbe::currentSchemaVersion)
        return SQLITE_OK;
    if ((rc = checkPages(db)) != SQLITE_OK)
        return rc;

    Connection upgraded;
    sqlite3* tables = db;
    if (out.schemaVersion < ShowFileProbe::currentSchemaVersion)
    {
        out.upgradeTrial = tryUpgrade(db, out.schemaVersion, upgraded);
        if (!out.upgradeTrial.ok)
            return SQLITE_OK; // reported when the upgrade is asked for
        tables = upgraded.get();
    }
    juce::String missing;
    if ((rc = firstMissingTable(tables, missing)) != SQLITE_OK)
        return rc;
    if (missing.isNotEmpty())
    {
        ShowFileProbe::Outcome o;
        o.errorCode = SQLITE_ERROR;
        o.errorName = CppSQLite3Exception::errorCodeAsString(SQLITE_ERROR);
        o.errorMessage =
            CppSQLite3Exception(SQLITE_ERROR, ("no such table: " + missing).toRawUTF8()).errorText();
        setFailure(out, o);
    }
    return SQLITE_OK;
}

juce::File journalOf(const juce::File& file)
{
    return juce::File(file.getFullPathName() + "-journal");
}

juce::File walOf(const juce::File& file)
{
    return juce::File(file.getFullPathName() + "-wal");
}

// A show and its journal or log copied into a folder of their own, removed with it.
struct CopiedPair
{
    explicit CopiedPair(const juce::File& show)
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getNonexistentChildFile("ombra-probe", "", false))
    {
        copied = folder.createDirectory().wasOk() && show.copyFileTo(file());
        for (const char* suffix : {"-journal", "-wal"})
        {
            const juce::File side(show.getFullPathName() + suffix);
            if (side.exists())
                copied = copied && side.copyFileTo(juce::File(file().getFullPathName() + suffix));
        }
    }
    ~CopiedPair() { folder.deleteRecursively(); }
    juce::File file() const { return folder.getChildFile("show.omb"); }

    juce::File folder;
    bool copied = false;
};
} // namespace

juce::File ShowFileProbe::firstIrregularFile(const juce::File& database)
{
    if (!RegularFile::isRegular(database))
        return database;
    for (const char* suffix : {"-journal", "-wal", "-shm"})
    {
        const juce::File side(database.getFullPathName() + suffix);
        if (side.exists() && !RegularFile::isRegular(side))
            return side;
    }
    return {};
}

namespace
{
// Whether this process may write the file or folder. The framework's own check says
// yes to root whatever the path, though an immutable file or folder refuses root too.
// Only a plain no counts: a file system that can't answer (ENOSYS, EINVAL from some
// network and user-space file systems) leaves it to the write itself.
bool canWrite(const juce::File& path)
{
    if (access(path.getFullPathName().toRawUTF8(), W_OK) == 0)
        return true;
    return errno != EACCES && errno != EPERM && errno != EROFS && errno != ETXTBSY;
}

// Whether this process may still write `bytes` bytes in `files` new files on the
// folder's file system: a full inode table refuses a new file however many bytes
// are free. What the file system does not count (or can't tell) does not refuse.
bool roomIn(const juce::File& folder, juce::int64 bytes, int files)
{
    const auto room = FileSystemRoom::of(folder);
    return !room || room->fits(bytes, files);
}
} // namespace

juce::String ShowFileProbe::whyNotWritable(const juce::File& named)
{
    // SQLite writes beside the file a link leads to, not beside the link.
    const auto show = RegularFile::resolved(named);
    if (!nameIsWritable(show))
        return juce::translate(
            "the show file's name is longer than a show's name may be (247 bytes; an "
            "accented letter counts two), so SQLite has no room for its journal beside it");
    if (!canWrite(show))
        return juce::translate("the show file is read-only");
    if (!canWrite(show.getParentDirectory()))
        return juce::translate("the folder that holds the show file is read-only");
    // A journal or log left beside it is written, or taken away, by the next write.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
    {
        const juce::File side(show.getFullPathName() + suffix);
        if (side.exists() && !canWrite(side))
            return juce::translate("a file SQLite keeps beside the show file is read-only");
    }
    return {};
}

bool ShowFileProbe::nameIsWritable(const juce::File& show)
{
    return (int)show.getFileName().getNumBytesAsUTF8() <= longestNameBytes;
}

juce::String ShowFileProbe::whyNotUpgradable(const juce::File& named)
{
    const auto why = whyNotWritable(named);
    if (why.isNotEmpty())
        return why;
    // The backup is a whole copy; the journal holds at most every page the upgrade
    // changes. Each is a new file.
    const auto show = RegularFile::resolved(named);
    if (!roomIn(show.getParentDirectory(), 2 * show.getSize(), 2))
        return juce::translate("its folder has no room for a backup copy of it");
    return {};
}

namespace
{
// SQLite's locks are record locks on bytes no page reaches: in the database file the
// pending byte, the reserved byte and the shared range; in a WAL show's -shm the
// write, checkpoint and recovery locks, then the readers'.
constexpr off_t pendingByte = 0x40000000;
constexpr off_t reservedByte = pendingByte + 1;
constexpr off_t firstSharedByte = pendingByte + 2;
constexpr off_t sharedBytes = 510;
constexpr off_t walWriteByte = 120;
constexpr off_t walLockBytes = 3; // write, checkpoint, recovery

struct FileKey
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileKey& o) const { return device == o.device && inode == o.inode; }
};

FileKey keyOf(const struct stat& info)
{
    return {info.st_dev, info.st_ino};
}

// One of this process's descriptors that is open on the file, or -1. Closing a
// descriptor lets go of every record lock the process holds on that file, through
// any descriptor: SQLite's own, of a connection on the same file, with it.
int descriptorOpenOn(const FileKey& file)
{
    int found = -1;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr)
        return found;
    const int own = ::dirfd(dir);
    while (const auto* entry = ::readdir(dir))
    {
        int fd = -1;
        const std::string_view name(entry->d_name);
        if (std::from_chars(name.data(), name.data() + name.size(), fd).ptr != name.data() + name.size() ||
            fd == own)
            continue;
        struct stat info
        {
        };
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && keyOf(info) == file)
        {
            found = fd;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The kernel's own answer about the locks on one file: asked through a descriptor on
// that file, it never takes another file for it, and on a network share it answers for
// the locks of the other computers too. Locks this process holds never count.
class LockQuery
{
public:
    explicit LockQuery(const juce::File& file)
    {
        struct stat info
        {
        };
        const auto path = file.getFullPathName();
        if (path.isEmpty() || ::stat(path.toRawUTF8(), &info) != 0 || !S_ISREG(info.st_mode))
            return;
        key = keyOf(info);
        fd = descriptorOpenOn(key);
        if (fd >= 0)
            return;
        // Read-only and without waiting: nothing is written, and the question changes no
        // lock.
        fd = ::open(path.toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        owned = fd >= 0;
    }
    ~LockQuery()
    {
        if (owned)
            ::close(fd);
    }
    LockQuery(const LockQuery&) = delete;
    LockQuery& operator=(const LockQuery&) = delete;

    // Another process's lock that a lock of `type` on the bytes would wait on: its
    // process, 0 or less when the kernel names none (a lock of an open file
    // description, or one from another computer).
    std::optional<pid_t> conflict(short type, off_t start, off_t length) const
    {
        if (fd < 0)
            return std::nullopt;
        struct flock range
        {
        };
        range.l_type = type;
        range.l_whence = SEEK_SET;
        range.l_start = start;
        range.l_len = length;
        if (::fcntl(fd, F_GETLK, &range) != 0 || range.l_type == F_UNLCK)
            return std::nullopt;
        return range.l_pid;
    }

    FileKey key;

private:
    int fd = -1;
    bool owned = false;
};

// Whether the database is in WAL mode, from its header: a read of 20 bytes that changes
// nothing.
bool walMode(const juce::File& database)
{
    juce::FileInputStream in(database);
    char header[20] = {};
    return in.openedOk() && in.read(header, 20) == 20 && header[18] == 2 && header[19] == 2;
}

// Another process's lock on the database or its -shm that this use would wait on, with
// the file it lies on. A write waits on a writer, and in a rollback-journal database on
// a reader as well; a read waits only on a writer that is committing (or, in WAL mode,
// changing the mode), never on one that has only begun.
struct Conflict
{
    pid_t pid = 0;
    juce::File file;
};

std::optional<Conflict> foreignLock(const juce::File& database, ShowFileProbe::Use use)
{
    const bool writing = use == ShowFileProbe::Use::writing;
    const bool wal = walMode(database);
    {
        const LockQuery db(database);
        const short type = writing && !wal ? F_WRLCK : F_RDLCK;
        auto pid = db.conflict(type, pendingByte, 1);
        if (!pid && (writing || wal))
            pid = db.conflict(type, reservedByte, 1);
        if (!pid)
            pid = db.conflict(type, firstSharedByte, sharedBytes);
        if (pid)
            return Conflict{*pid, database};
    }
    if (!writing)
        return std::nullopt;
    const juce::File shm(database.getFullPathName() + "-shm");
    if (const auto pid = LockQuery(shm).conflict(F_RDLCK, walWriteByte, walLockBytes))
        return Conflict{*pid, shm};
    return std::nullopt;
}

// "1: POSIX  ADVISORY  WRITE 4242 08:01:1234 1073741824 1073741825": whether the list
// of this computer's locks has a record lock of the process on exactly this device and
// inode. It only names a holder the kernel has already found: the list gives a btrfs
// subvolume's file its file system's device, and such a file goes unnamed.
bool listedFor(pid_t pid, const FileKey& file)
{
    const int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string text;
    // The kernel walks its list from the start again for every read: few, large reads.
    std::vector<char> buffer(1 << 20);
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
        text.append(buffer.data(), (size_t)n);
    ::close(fd);

    char id[64];
    std::snprintf(id, sizeof(id), " %d %02x:%02x:%llu ", (int)pid, ::major(file.device), ::minor(file.device),
                  (unsigned long long)file.inode);
    for (size_t at = text.find(id); at != std::string::npos; at = text.find(id, at + 1))
    {
        const auto start = text.rfind('\n', at);
        const auto line = text.substr(start == std::string::npos ? 0 : start + 1, at - start);
        if (line.find("POSIX") != std::string::npos && line.find("->") == std::string::npos)
            return true;
    }
    return false;
}

juce::String holderOf(const Conflict& conflict)
{
    if (conflict.pid <= 0)
        return {};
    struct stat info
    {
    };
    if (::stat(conflict.file.getFullPathName().toRawUTF8(), &info) != 0 ||
        !listedFor(conflict.pid, keyOf(info)))
        return {};
    const auto name = juce::File("/proc/" + juce::String(conflict.pid) + "/comm").loadFileAsString().trim();
    return (name.isNotEmpty() ? name + ", " : juce::String()) +
           juce::translate("process $1").replace("$1", juce::String(conflict.pid));
}
} // namespace

bool ShowFileProbe::inUseByAnotherProgram(const juce::File& named, Use use)
{
    const auto database = RegularFile::resolved(named);
    // A lock let go of within half a second is a passing read or write, not a holder.
    const auto giveUp = juce::Time::getMillisecondCounter() + 500;
    while (foreignLock(database, use))
    {
        if (juce::Time::getMillisecondCounter() >= giveUp)
            return true;
        juce::Thread::sleep(20);
    }
    return false;
}

juce::String ShowFileProbe::lockHolderOf(const juce::File& file, Use use)
{
    const auto conflict = foreignLock(RegularFile::resolved(file), use);
    return conflict ? holderOf(*conflict) : juce::String();
}

juce::String ShowFileProbe::inUseWords(const juce::File& show)
{
    return inUseWords(show, juce::translate("The show file is in use by another program"), Use::writing);
}

juce::String ShowFileProbe::inUseWords(const juce::File& file, const juce::String& sentence, Use use)
{
    const auto holder = lockHolderOf(file, use);
    return sentence + (holder.isNotEmpty() ? " (" + holder + ")" : juce::String());
}

bool ShowFileProbe::reachableFromOtherComputers(const juce::File& file)
{
    struct statfs info
    {
    };
    if (file.getFullPathName().isEmpty() || ::statfs(file.getFullPathName().toRawUTF8(), &info) != 0)
        return true;
    // The types of statfs(2) that live on this computer's own disks, sticks or memory;
    // the kernel's header lacks NTFS (the old driver and ntfs3), HFS+, JFS, ReiserFS,
    // ZFS and bcachefs.
    static constexpr juce::uint32 ownTypes[] = {EXT4_SUPER_MAGIC,
                                                XFS_SUPER_MAGIC,
                                                BTRFS_SUPER_MAGIC,
                                                TMPFS_MAGIC,
                                                RAMFS_MAGIC,
                                                MSDOS_SUPER_MAGIC,
                                                EXFAT_SUPER_MAGIC,
                                                F2FS_SUPER_MAGIC,
                                                NILFS_SUPER_MAGIC,
                                                ISOFS_SUPER_MAGIC,
                                                UDF_SUPER_MAGIC,
                                                SQUASHFS_MAGIC,
                                                OVERLAYFS_SUPER_MAGIC,
                                                0x5346544e,
                                                0x7366746e,
                                                0x482b,
                                                0x3153464a,
                                                0x52654973,
                                                0x2fc12fc1,
                                                0xca451a4e};
    const auto type = (juce::uint32)info.f_type;
    return std::find(std::begin(ownTypes), std::end(ownTypes), type) == std::end(ownTypes);
}

ShowFileProbe::Probe ShowFileProbe::probe(const juce::File& file)
{
    Probe out;
    // Opening a fifo or a device would wait for a writer that never comes.
    if (!RegularFile::isRegular(file))
        return out;
    // The same for the files SQLite looks for beside it.
    const auto irregular = firstIrregularFile(file);
    if (irregular != juce::File())
    {
        auto o = failureOf(nullptr, SQLITE_CANTOPEN);
        o.errorMessage =
            CppSQLite3Exception(SQLITE_CANTOPEN, (irregular.getFullPathName() + " is not a file").toRawUTF8())
                .errorText();
        setFailure(out, o);
        return out;
    }

    int rc = SQLITE_OK;
    // A WAL show's log beside it: even a connection that only reads writes the -shm,
    // and the last one to close folds the log into the show. It is read from a copy.
    if (!RegularFile::isRegular(walOf(file)))
    {
        auto db = openConnection(file, SQLITE_OPEN_READONLY, rc);
        if (rc == SQLITE_OK)
            rc = inspect(db.get(), out);
        if (rc == SQLITE_OK)
            return out;
        const bool hotJournal = (rc & 0xff) == SQLITE_READONLY && RegularFile::isRegular(journalOf(file));
        if (!hotJournal)
        {
            setFailure(out, failureOf(db.get(), rc));
            return out;
        }
        // A write cut off in the middle: SQLite rolls its journal back on the first
        // open that may write. That is done to a copy of the pair, so that the file
        // itself is written only once it is accepted.
        out = {};
        out.interruptedWrite = true;
    }

    CopiedPair copy(file);
    if (!copy.copied)
    {
        setFailure(out, failureOf(nullptr, SQLITE_CANTOPEN));
        return out;
    }
    auto db = openConnection(copy.file(), SQLITE_OPEN_READWRITE, rc);
    if (rc == SQLITE_OK)
        rc = inspect(db.get(), out);
    if (rc != SQLITE_OK)
        setFailure(out, failureOf(db.get(), rc));
    // The rollback writes the file and deletes the journal beside it.
    else if (out.interruptedWrite && whyNotWritable(file).isNotEmpty())
        setFailure(out, failureOf(nullptr, SQLITE_READONLY));
    return out;
}

ShowFileProbe::Outcome ShowFileProbe::finishInterruptedWrite(const juce::File& file)
{
    if (firstIrregularFile(file) != juce::File())
        return failureOf(nullptr, SQLITE_CANTOPEN);
    int rc = SQLITE_OK;
    auto db = openConnection(file, SQLITE_OPEN_READWRITE, rc);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? Outcome() : failureOf(db.get(), rc);
}

juce::StringArray ShowFileProbe::upgradeStatements(int fromVersion)
{
    juce::StringArray s;
    if (fromVersion <= 6)
        s.add(
            "ALTER TABLE CuesHavePalettes ADD COLUMN GroupID integer REFERENCES Groups(GroupID) ON DELETE NO "
            "ACTION ON UPDATE NO ACTION");
    if (fromVersion <= 7)
    {
        s.add("ALTER TABLE CuesHavePalettes RENAME TO CuesHavePalettesV7");
        s.add(newShowTableDeclaration("CuesHavePalettes"));
        s.add("INSERT INTO CuesHavePalettes (CueLookID,PaletteLookID,GroupID) SELECT "
              "CueLookID,PaletteLookID,GroupID "
              "FROM CuesHavePalettesV7");
        s.add("DROP TABLE CuesHavePalettesV7");
        s.add("ALTER TABLE Things RENAME TO ThingsV7");
        s.add(newShowTableDeclaration("Things"));
        s.add("INSERT INTO Things (ThingID,Identifier,Name,Value) SELECT ThingID,Identifier,Name,Value FROM "
              "ThingsV7");
        s.add("DROP TABLE ThingsV7");
        s.add("ALTER TABLE Tweaks ADD COLUMN SortOrder integer NOT NULL DEFAULT 0");
    }
    if (fromVersion <= 8)
        s.add(newShowTableDeclaration("SnapshotElements") + ";" +
              "CREATE TABLE Snapshots (SnapshotID integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE, Name "
              "varchar(50) NOT NULL)");
    if (fromVersion <= 9)
    {
        s.add("ALTER TABLE Snapshots ADD COLUMN PositionInGrid integer NOT NULL DEFAULT 0");
        s.add("ALTER TABLE Triggers ADD COLUMN SnapshotID integer NOT NULL DEFAULT 0");
    }
    if (fromVersion <= 10)
    {
        s.add("ALTER TABLE ShowControls ADD COLUMN Momentary integer NOT NULL DEFAULT 0");
        s.add("ALTER TABLE ShowControls ADD COLUMN Override integer NOT NULL DEFAULT 0");
    }
    return s;
}

ShowFileProbe::Outcome ShowFileProbe::upgrade(const juce::File& show, int fromVersion)
{
    if (firstIrregularFile(show) != juce::File())
        return failureOf(nullptr, SQLITE_CANTOPEN);
    int rc = SQLITE_OK;
    auto db = openConnection(show, SQLITE_OPEN_READWRITE, rc);
    if (rc != SQLITE_OK)
        return failure(db.get(), rc);
    return runUpgrade(db.get(), fromVersion);
}

namespace
{
ShowFileProbe::Outcome runUpgrade(sqlite3* db, int fromVersion)
{
    int rc = SQLITE_OK;
    if (fromVersion < ShowFileProbe::oldestUpgradableVersion ||
        fromVersion >= ShowFileProbe::currentSchemaVersion)
        return failure(db, SQLITE_MISUSE);

    if ((rc = sqlite3_exec(db, "BEGIN IMMEDIATE TRANSACTION", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return failure(db, rc);

    auto statements = ShowFileProbe::upgradeStatements(fromVersion);
    statements.add("UPDATE Things SET Value=" + juce::String(ShowFileProbe::currentSchemaVersion) +
                   " WHERE Name='SchemaVersion'");
    for (const auto& sql : statements)
    {
        if ((rc = sqlite3_exec(db, sql.toRawUTF8(), nullptr, nullptr, nullptr)) != SQLITE_OK)
        {
            const auto out = failure(db, rc);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return out;
        }
    }
    if ((rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK)
    {
        const auto out = failure(db, rc);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return out;
    }
    return {};
}
} // namespace

juce::File ShowFileProbe::backupFileFor(const juce::File& show)
{
    auto candidate = RegularFile::besideNamed(show, "", ".backup");
    for (int n = 2; candidate.exists(); ++n)
        candidate = RegularFile::besideNamed(show, "", ".backup-" + juce::String(n));
    return candidate;
}

namespace
{
// A consistent copy of the main database of `from`, written beside the target and
// moved into place, so a failed copy leaves whatever the target was.
ShowFileProbe::Outcome backUp(sqlite3* from, const juce::File& target)
{
    // Named so that SQLite's journal beside it fits in the folder too.
    const auto temp = RegularFile::besideNamed(target, ".", ".partial", ShowFileProbe::longestNameBytes);
    temp.deleteFile();
    ShowFileProbe::Outcome out;
    {
        int rc = SQLITE_OK;
        auto to = openConnection(temp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, rc);
        if (rc != SQLITE_OK)
            out = failure(to.get(), rc);
        else if (auto* backup = sqlite3_backup_init(to.get(), "main", from, "main"))
        {
            rc = sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE)
                out = failure(to.get(), rc);
        }
        else
            out = failure(to.get(), sqlite3_errcode(to.get()));
    }
    if (out.ok && !temp.moveFileTo(target))
        out = failure(nullptr, SQLITE_CANTOPEN);
    if (!out.ok)
        temp.deleteFile();
    return out;
}
} // namespace

ShowFileProbe::Outcome ShowFileProbe::copyShow(const juce::File& source, const juce::File& target)
{
    if (source == target)
        return {};

    int rc = SQLITE_OK;
    auto from = openConnection(source, SQLITE_OPEN_READONLY, rc);
    if (rc != SQLITE_OK)
        return failure(from.get(), rc);
    return backUp(from.get(), target);
}

ShowFileProbe::Outcome ShowFileProbe::copyShow(const juce::File& source, const juce::File& target,
                                               const CppSQLite3DB& open)
{
    if (!open.isConnected() || open.file() != source)
        return copyShow(source, target);
    // Onto the open file itself while it is still there: nothing to do.
    if (source == target && source.existsAsFile())
        return {};
    return backUp(open.getHandle(), target);
}
