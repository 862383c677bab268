#include "database/ShowFileProbe.h"

#include "base/Utf8Text.h"
#include "database/CppSQLite3.h"
#include "database/ShowSchema.h"

#include <sqlite3.h>

#include <memory>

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
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(file.getFullPathName().toRawUTF8(), &raw, flags, nullptr);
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

ShowFileProbe::Probe ShowFileProbe::probe(const juce::File& file)
{
    Probe out;
    int rc = SQLITE_OK;
    auto db = openConnection(file, SQLITE_OPEN_READONLY, rc);
    auto fail = [&](int code)
    {
        const auto o = failure(db.get(), code);
        out.kind = Probe::Kind::sqliteError;
        out.errorCode = o.errorCode;
        out.errorName = o.errorName;
        out.errorMessage = o.errorMessage;
        return out;
    };
    if (rc != SQLITE_OK)
        return fail(rc);

    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db.get(), "select count(*) from sqlite_master where type='table' and name=?", -1,
                            &raw, nullptr);
    Statement count(raw);
    if (rc != SQLITE_OK)
        return fail(rc);
    sqlite3_bind_text(count.get(), 1, "PatchedFixtures", -1, SQLITE_STATIC);
    rc = sqlite3_step(count.get());
    if (rc != SQLITE_ROW)
        return fail(rc == SQLITE_DONE ? SQLITE_ERROR : rc);
    if (sqlite3_column_int(count.get(), 0) == 0)
    {
        out.kind = Probe::Kind::notAShow;
        return out;
    }

    out.kind = Probe::Kind::show;
    raw = nullptr;
    // Without a Things table there is no version: the file is an invalid show.
    if (sqlite3_prepare_v2(db.get(), "SELECT Value FROM Things WHERE Name=? ORDER BY ThingID LIMIT 1", -1,
                           &raw, nullptr) != SQLITE_OK)
        return out;
    Statement version(raw);
    sqlite3_bind_text(version.get(), 1, "SchemaVersion", -1, SQLITE_STATIC);
    if (sqlite3_step(version.get()) == SQLITE_ROW)
        out.schemaVersion = sqliteColumnText(version.get(), 0).trim().getIntValue();
    return out;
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
    int rc = SQLITE_OK;
    auto db = openConnection(show, SQLITE_OPEN_READWRITE, rc);
    if (rc != SQLITE_OK)
        return failure(db.get(), rc);
    if (fromVersion < oldestUpgradableVersion || fromVersion >= currentSchemaVersion)
        return failure(db.get(), SQLITE_MISUSE);

    if ((rc = sqlite3_exec(db.get(), "BEGIN IMMEDIATE TRANSACTION", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return failure(db.get(), rc);

    auto statements = upgradeStatements(fromVersion);
    statements.add("UPDATE Things SET Value=" + juce::String(currentSchemaVersion) +
                   " WHERE Name='SchemaVersion'");
    for (const auto& sql : statements)
    {
        if ((rc = sqlite3_exec(db.get(), sql.toRawUTF8(), nullptr, nullptr, nullptr)) != SQLITE_OK)
        {
            const auto out = failure(db.get(), rc);
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return out;
        }
    }
    if ((rc = sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr)) != SQLITE_OK)
    {
        const auto out = failure(db.get(), rc);
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return out;
    }
    return {};
}

juce::File ShowFileProbe::backupFileFor(const juce::File& show)
{
    const auto base = show.getFullPathName() + ".backup";
    juce::File candidate(base);
    for (int n = 2; candidate.exists(); ++n)
        candidate = juce::File(base + "-" + juce::String(n));
    return candidate;
}

namespace
{
// A consistent copy of the main database of `from`, written beside the target and
// moved into place, so a failed copy leaves whatever the target was.
ShowFileProbe::Outcome backUp(sqlite3* from, const juce::File& target)
{
    const auto temp = target.getSiblingFile("." + target.getFileName() + ".partial");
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
    const char* name = open.isConnected() ? sqlite3_db_filename(open.getHandle(), "main") : nullptr;
    if (name == nullptr || juce::File(textFromCString(name)) != source)
        return copyShow(source, target);
    // Onto the open file itself while it is still there: nothing to do.
    if (source == target && source.existsAsFile())
        return {};
    return backUp(open.getHandle(), target);
}
