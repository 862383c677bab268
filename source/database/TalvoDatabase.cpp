#include "database/TalvoDatabase.h"

#include "base/PromptService.h"
#include "base/Utf8Text.h"
#include "database/ShowFileProbe.h"

#include <juce_events/juce_events.h>
#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <utility>

JUCE_IMPLEMENT_SINGLETON(TalvoDatabase)

namespace
{
// Another program's lock on the show: an operator's action waits only briefly for it
// in all, however many statements it runs, so that the window never freezes; a worker
// behind its progress box waits SQLite's usual minute.
constexpr int workerBusyTimeoutMs = 60000;
constexpr int messageThreadBusyTimeoutMs = 1000;
} // namespace

TalvoDatabase::TalvoDatabase() : busyBudget(messageThreadBusyTimeoutMs)
{
    db.setBusyTimeout(workerBusyTimeoutMs,
                      [this] { return untoldBusyDepth > 0 ? 0 : busyBudget.millisecondsLeft(); });
}

TalvoDatabase::UntoldBusy::UntoldBusy() : database(TalvoDatabase::getInstanceWithoutCreating())
{
    if (database == nullptr)
        return;
    metBefore = std::exchange(database->untoldBusyMet, false);
    ++database->untoldBusyDepth;
}

TalvoDatabase::UntoldBusy::~UntoldBusy()
{
    if (database == nullptr)
        return;
    --database->untoldBusyDepth;
    // An outer scope still hears of what this one met.
    database->untoldBusyMet = metBefore || database->untoldBusyMet;
}

bool TalvoDatabase::UntoldBusy::busyMet() const
{
    return database != nullptr && database->untoldBusyMet;
}

TalvoDatabase::~TalvoDatabase()
{
    db.close();
    isOpen = false;
    clearSingletonInstance();
}

void TalvoDatabase::showError(const CppSQLite3Exception& error)
{
    // A show that can't be written refuses every edit: one worded notice, not a box
    // per statement. An error of the same kind with another cause (a failing disk
    // while the file is writable) still has its box.
    const int code = error.errorCode() & 0xff;
    if ((code == SQLITE_READONLY || code == SQLITE_CANTOPEN || code == SQLITE_IOERR) &&
        announceIfNotWritable())
        return;
    if (code == SQLITE_BUSY)
    {
        announceInUse();
        return;
    }
    PromptService::showMessage(CppSQLite3Exception::errorCodeAsString(error.errorCode()), error.errorText());
}

juce::String TalvoDatabase::whyShowIsNotWritable() const
{
    const auto file = db.file();
    if (file == juce::File())
        return {};
    if (!file.existsAsFile())
        return juce::translate("the show file was deleted or moved while it was open");
    if (sqlite3_db_readonly(db.getHandle(), "main") == 1)
        return juce::translate("the show file is read-only");
    return ShowFileProbe::whyNotWritable(file);
}

bool TalvoDatabase::announceIfNotWritable()
{
    const auto why = whyShowIsNotWritable();
    if (why.isEmpty())
        return false;
    if (why == announcedNotWritable)
        return true;
    announcedNotWritable = why;
    PromptService::showMessage(
        juce::translate("Show can't be saved"),
        juce::translate("Changes to this show can't be saved:") + " " + why + ". " +
            juce::translate("Use \"Save show as...\" in the File menu to keep the show "
                            "in a new file."),
        PromptRequest::Icon::warning);
    return true;
}

bool TalvoDatabase::refuseForAnotherProgram()
{
    if (db.file() == juce::File() || !ShowFileProbe::inUseByAnotherProgram(db.file()))
        return false;
    announceInUse();
    return true;
}

void TalvoDatabase::announceInUse()
{
    const bool messageThread = juce::MessageManager::existsAndIsCurrentThread();
    if (messageThread && untoldBusyDepth > 0)
    {
        untoldBusyMet = true;
        return;
    }
    if (messageThread && !busyBudget.firstFailure())
        return;
    PromptRequest box;
    box.title = juce::translate("Show in use");
    box.text = ShowFileProbe::inUseWords(db.file()) + ", " +
               juce::translate("so this change could not be saved. Try again once that program has let go "
                               "of the show.");
    box.icon = PromptRequest::Icon::warning;
    // It comes after the wait for the lock: what was typed meanwhile is not its answer.
    box.afterAWait = true;
    PromptService::show(box);
    if (messageThread)
        juce::MessageManager::callAsync([answered = busyBudget.boxAnswered()] { *answered = false; });
}

void TalvoDatabase::statementFailed()
{
    lastStatementFailed = true;
    if (transactionDepth > 0)
        transactionFailed = true;
}

// After some errors (an interrupt, a full disk) SQLite rolls the transaction back by
// itself; statements that followed would then be committed one by one. They are
// not run: the failed transaction ends in a rollback anyway.
bool TalvoDatabase::transactionLost() const
{
    return transactionDepth > 0 && transactionBegun && !db.inTransaction();
}

CppSQLite3Query TalvoDatabase::execQuery(const juce::String& sql, const DbParams& params)
{
    CppSQLite3Query result;
    if (transactionLost())
    {
        statementFailed();
        return result;
    }
    try
    {
        result = db.execQuery(sql.toRawUTF8(), params);
        lastStatementFailed = false;
    }
    catch (const CppSQLite3Exception& error)
    {
        statementFailed();
        showError(error);
    }
    return result;
}

bool TalvoDatabase::execDML(const juce::String& sql)
{
    if (transactionLost())
    {
        statementFailed();
        return false;
    }
    try
    {
        db.execDML(sql.toRawUTF8());
        lastStatementFailed = false;
        return true;
    }
    catch (const CppSQLite3Exception& error)
    {
        statementFailed();
        showError(error);
    }
    return false;
}

void TalvoDatabase::startTransaction()
{
    const int oldDepth = transactionDepth++;
    if (oldDepth > 0)
        return;
    transactionFailed = false;
    transactionBegun = false;
    holdNotifications();
    execQuery("BEGIN TRANSACTION");
    transactionBegun = !lastStatementFailed;
}

bool TalvoDatabase::endTransaction()
{
    if (transactionDepth <= 0)
        return false; // unbalanced call: nothing is open
    const int oldDepth = transactionDepth--;
    if (oldDepth > 1)
        return !transactionFailed;

    bool committed = false;
    if (transactionBegun && !db.inTransaction())
        transactionFailed = true; // SQLite rolled it back itself
    transactionBegun = false;
    std::optional<CppSQLite3Exception> commitError;
    if (!transactionFailed)
    {
        try
        {
            db.execDML("COMMIT");
            lastStatementFailed = false;
            committed = true;
        }
        catch (const CppSQLite3Exception& error)
        {
            statementFailed();
            commitError = error;
        }
    }
    // A failed statement (or a failed commit) must not leave half a change behind. Rolled
    // back before the commit's box is shown: what runs while it stands (a timer, another
    // window's edit) begins a transaction of its own.
    if (!committed && db.inTransaction())
    {
        try
        {
            db.execDML("ROLLBACK");
        }
        catch (const CppSQLite3Exception& error)
        {
            commitError = commitError.value_or(error);
        }
    }
    transactionFailed = false;
    if (commitError)
        showError(*commitError);
    releaseNotifications();
    return committed;
}

void TalvoDatabase::holdNotifications()
{
    raiseHold();
}

void TalvoDatabase::releaseNotifications()
{
    lowerHold();
}

int TalvoDatabase::lastInsertId()
{
    if (lastStatementFailed || !db.isConnected())
        return 0;
    return static_cast<int>(db.lastRowId());
}

bool TalvoDatabase::forEachRow(const juce::String& sql, const DbParams& params,
                               const std::function<void(const CppSQLite3Query&)>& row)
{
    CppSQLite3Query q = execQuery(sql, params);
    if (lastStatementFailed)
        return false;
    try
    {
        for (; !q.eof(); q.nextRow())
            row(q);
    }
    catch (const CppSQLite3Exception& error)
    {
        statementFailed();
        showError(error);
        return false;
    }
    return true;
}

std::vector<int> TalvoDatabase::getIdList(const juce::String& sql, const DbParams& params)
{
    return readRows<int>(sql, params, [](const CppSQLite3Query& q) { return q.getIntField(0); });
}

std::vector<PatchedFixtureModel> TalvoDatabase::getPatchedFixtures(const juce::String& orderColumn)
{
    return getModels<PatchedFixtureModel>("SELECT PatchedFixtureID FROM PatchedFixtures ORDER BY " +
                                          orderColumn);
}

std::vector<CuelistModel> TalvoDatabase::getCueLists()
{
    return getModels<CuelistModel>("SELECT CuelistID FROM Cuelists WHERE IsTemp=0 ORDER BY Number");
}

std::vector<LookModel> TalvoDatabase::getLooks()
{
    return getModels<LookModel>("SELECT LookID FROM Looks WHERE IsPalette=0 AND IsTemp=0 ORDER BY Number");
}

std::vector<LookModel> TalvoDatabase::getPalettes()
{
    return getModels<LookModel>("SELECT LookID FROM Looks WHERE IsPalette=1 AND IsTemp=0 ORDER BY Number");
}

std::vector<GroupModel> TalvoDatabase::getGroups()
{
    // A key below 1 (a damaged or edited file) cannot be named: GroupModel(-1) would
    // make a new group.
    return getModels<GroupModel>(
        "SELECT GroupID FROM Groups WHERE IsLibraryGroup=1 AND GroupID>0 ORDER BY Number");
}

std::vector<EventMappingModel> TalvoDatabase::getEventMappings()
{
    return getModels<EventMappingModel>("SELECT EventMappingID FROM EventMappings ORDER BY Source,Event");
}

std::optional<int> TalvoDatabase::numberForNew(int number, const juce::String& highestSql,
                                               const juce::String& kind, bool followNegatives)
{
    if (number != -1)
        return number;
    const CppSQLite3Query q = execQuery(highestSql);
    if (lastStatementFailed)
        return std::nullopt;
    if (q.eof() || q.fieldIsNull(0))
        return 0;
    const juce::int64 highest = q.getInt64Field(0);
    if (highest >= std::numeric_limits<int>::max())
    {
        PromptService::showMessage(juce::translate("Error"),
                                   juce::translate("No free number is left for a new") + " " + kind + ". " +
                                       juce::translate("Give it a number of your own."));
        return std::nullopt;
    }
    if (highest < 0 && !followNegatives)
        return 0;
    // A stored number below any int counts as the lowest int.
    return (int)std::max<juce::int64>(highest + 1, std::numeric_limits<int>::min());
}
