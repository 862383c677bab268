#pragma once

#include "database/BusyBudget.h"
#include "database/CppSQLite3.h"
#include "database/CuelistModel.h"
#include "database/DbObservable.h"
#include "database/EventMappingModel.h"
#include "database/GroupModel.h"
#include "database/LookModel.h"
#include "database/PatchedFixtureModel.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

// The open show: one SQLite connection (the fixture library attached as "Fixtures"),
// every statement of the program, nested transactions and the change channel.
// Used on the message thread, and on worker threads only while it waits for them.
class TalvoDatabase : public DbObservable
{
public:
    TalvoDatabase();
    ~TalvoDatabase() override;

    JUCE_DECLARE_SINGLETON(TalvoDatabase, false)

    // Runs one statement with its `?` values bound. A failure is shown in the error
    // box and gives an empty query (eof, no columns); inside a transaction it also
    // makes the transaction roll back.
    CppSQLite3Query execQuery(const juce::String& sql, const DbParams& params = {});
    // Runs a script of statements without values. False (after the error box) on failure.
    bool execDML(const juce::String& sql);

    void startTransaction();
    // Closes one level. The outermost level commits, or rolls back when a statement
    // failed inside; false on rollback or a failed commit.
    bool endTransaction();

    void holdNotifications();
    void releaseNotifications();

    // Key of the row the last statement inserted; 0 when that statement failed.
    int lastInsertId();
    // Whether the last statement run through execQuery or execDML succeeded.
    bool lastStatementSucceeded() const { return !lastStatementFailed; }
    // The operator's action under way has already been told, in a box, that another
    // program holds the show: a caller's own word on what failed goes to the console
    // rather than into a second box.
    bool inUseToldInThisAction() const { return busyBudget.toldInThisAction(); }
    // Whether another program holds the show so that a write now would be refused, for
    // an action with costly work to do before its first write (a file to copy): when
    // it does, the operator is told as a refused write tells. Message thread only.
    bool refuseForAnotherProgram();
    // An operator's action begins (a typed line's Return), however soon after the last:
    // it waits and is told on its own. Message thread only.
    void actionBegins() { busyBudget.newAction(); }

    // For a scope of writes nobody asked for (a window's place, saved on a timer), on
    // the message thread: a statement that meets another program's lock fails at once,
    // without a box and without waiting, and the scope says so, so that its writer tries
    // again later. Scopes nest.
    class UntoldBusy
    {
    public:
        UntoldBusy();
        ~UntoldBusy();
        UntoldBusy(const UntoldBusy&) = delete;
        UntoldBusy& operator=(const UntoldBusy&) = delete;
        // A statement of the scope met the lock and was given up.
        bool busyMet() const;

    private:
        TalvoDatabase* database; // none while no show database exists: nothing to hear
        bool metBefore = false;
    };

    // Runs a query and makes one value of each row with `read`, in row order. Every
    // reader that walks rows goes through here: a row that fails to come (an error
    // on a later step) is handled as a failed statement (error box, the transaction
    // rolls back) and, as for any failed query, the reader gets no rows at all.
    template <typename Row, typename Read>
    std::vector<Row> readRows(const juce::String& sql, const DbParams& params, Read read)
    {
        std::vector<Row> rows;
        if (!forEachRow(sql, params, [&](const CppSQLite3Query& q) { rows.push_back(read(q)); }))
            rows.clear();
        return rows;
    }

    // The first column of every row as an integer (NULL gives 0), in row order: the
    // list readers of the row models. A failure gives no rows.
    std::vector<int> getIdList(const juce::String& sql, const DbParams& params = {});
    // The row models of those ids.
    template <class Model> std::vector<Model> getModels(const juce::String& sql, const DbParams& params = {})
    {
        const auto ids = getIdList(sql, params);
        return std::vector<Model>(ids.begin(), ids.end());
    }

    std::vector<PatchedFixtureModel> getPatchedFixtures(const juce::String& orderColumn);

    // The show's lists in their numbered order. Temporary editing copies and private
    // groups are never listed; a failed query gives an empty list after the error box.
    std::vector<CuelistModel> getCueLists();
    std::vector<LookModel> getLooks();
    std::vector<LookModel> getPalettes();
    std::vector<GroupModel> getGroups();
    // By source code, then event text.
    std::vector<EventMappingModel> getEventMappings();

    // The number a new cuelist, look, palette or library group takes: `number`, or
    // when that is -1 (none given) one above the highest that `highestSql` selects
    // (one value, NULL when there is no row), 0 when there is none. A negative highest
    // gives 0 too, unless `followNegatives` (looks and palettes count on from it).
    // Numbers never wrap: above the largest int there is none left, and the user is
    // told so (`kind` names what was being made). Nothing too when the query failed.
    std::optional<int> numberForNew(int number, const juce::String& highestSql, const juce::String& kind,
                                    bool followNegatives = false);

    int getTransactionDepth() const { return transactionDepth; }

    // Why the open show's file can't be written (deleted while open, read-only, in
    // a read-only folder), in words; empty when it can or no show is open.
    juce::String whyShowIsNotWritable() const;
    // Says once per opened show and cause, in words, that its file can't be written
    // and how to keep the work; the writes refused after that for the same cause are
    // not shown again. True when the file can't be written.
    bool announceIfNotWritable();
    // A new show is on the connection: it may be told about again, and its cue ids
    // are counted anew.
    void showOpened()
    {
        announcedNotWritable.clear();
        highestCueId.reset();
    }
    // The highest cue id the open show has had since it was opened, deleted cues'
    // included; counted by CueModel on first use, which gives every new cue an id
    // above it.
    std::optional<juce::int64> highestCueId;

    CppSQLite3DB db;
    bool isOpen = false;

private:
    // False when the query or one of its steps failed (after the error box).
    bool forEachRow(const juce::String& sql, const DbParams& params,
                    const std::function<void(const CppSQLite3Query&)>& row);
    void showError(const CppSQLite3Exception& error);
    // Says that another program holds the show's lock, and which when it can be
    // found; once in an operator's action.
    void announceInUse();
    void statementFailed();

    int transactionDepth = 0;
    bool transactionLost() const;

    bool transactionFailed = false;
    bool transactionBegun = false;
    bool lastStatementFailed = false;
    // Why the open show can't be written, as last told; empty before that.
    juce::String announcedNotWritable;
    BusyBudget busyBudget;
    int untoldBusyDepth = 0;
    bool untoldBusyMet = false;
};

// Holds the open show's change reports for a scope (a multi-row edit, a dialog's
// life) so that observers hear of it once; released on every way out.
class HeldNotifications
{
public:
    HeldNotifications() { TalvoDatabase::getInstance()->holdNotifications(); }
    ~HeldNotifications() { TalvoDatabase::getInstance()->releaseNotifications(); }
    HeldNotifications(const HeldNotifications&) = delete;
    HeldNotifications& operator=(const HeldNotifications&) = delete;
};
