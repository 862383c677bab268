#include "database/CueModel.h"

#include "base/TermMsg.h"
#include "database/TalvoDatabase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

CueModel::CueModel(int rowId) : DbModel(rowId, "Cues", "CueID") {}

namespace
{
// A cue id is never given twice while a show is open: a layer still playing a deleted
// cue, and an editing copy, know cues by their ids, and would take a new cue under a
// deleted one's id for it. SQLite alone gives the highest id in the table plus one,
// which is the deleted cue's when it had the highest. Nothing when the count failed.
std::optional<juce::int64> highestCueIdHad(TalvoDatabase& database)
{
    if (!database.highestCueId)
    {
        // Triggers left behind by a cue deleted elsewhere would pass to a new cue of
        // their cue's id.
        const auto q = database.execQuery("SELECT max(ifnull((SELECT max(CueID) FROM Cues), 0), "
                                          "ifnull((SELECT max(CueID) FROM Triggers), 0))");
        if (!database.lastStatementSucceeded() || q.eof())
            return std::nullopt;
        database.highestCueId = q.getInt64Field(0);
    }
    // Another program with the show open may have added cues since.
    const auto q = database.execQuery("SELECT max(CueID) FROM Cues");
    if (!database.lastStatementSucceeded() || q.eof())
        return std::nullopt;
    return std::max(*database.highestCueId, q.getInt64Field(0));
}
} // namespace

bool CueModel::createCue(int cuelistId, int lookId)
{
    auto* database = TalvoDatabase::getInstance();
    id = 0;
    const auto highest = highestCueIdHad(*database);
    if (!highest)
        return false;
    if (*highest >= std::numeric_limits<int>::max())
    {
        TermMsg("No cue id is left in this show for a new cue");
        return false;
    }
    const int cueId = (int)*highest + 1;
    const juce::String name = LookModel(lookId).getStringField("Name");
    if (!insertRow(
            "INSERT INTO Cues(CueID, CuelistID, LookID, Name, NumberMajor) VALUES(?, ?, ?, ?, 9999999)",
            {cueId, cuelistId, lookId, name}))
        return false;
    database->highestCueId = cueId;
    return true;
}

void CueModel::deleteCue()
{
    auto* database = TalvoDatabase::getInstance();
    // Counted while the row is there, so that its id is never given again.
    if (const auto highest = highestCueIdHad(*database))
        database->highestCueId = std::max<juce::int64>(*highest, id);
    // Triggers refer to the cue, so they go first.
    for (const auto& trigger : getTriggers())
    {
        TriggerModel::deleteTriggerOf(TriggerOwner::cue, id, trigger.id);
        reportChange(dbChangeComplete);
    }
    database->execQuery("DELETE FROM Cues WHERE CueID=?", {id});
}

LookModel CueModel::getLook() const
{
    return LookModel(getIntField("LookID"));
}

juce::String CueModel::getName() const
{
    return getStringField("Name");
}

juce::String CueModel::getNumberAsText() const
{
    const CppSQLite3Query q = TalvoDatabase::getInstance()->execQuery(
        "SELECT NumberMajor, NumberMinor FROM Cues WHERE CueID=?", {id});
    const int major = q.getIntField(0);
    const int minor = q.getIntField(1);
    if (minor == 0)
        return juce::String(major);
    return juce::String(major) + "." + juce::String(minor);
}

int CueModel::getFinishAction() const
{
    return getIntField("FinishAction");
}

std::vector<TriggerModel> CueModel::getTriggers() const
{
    return TriggerModel::getTriggersOf(TriggerOwner::cue, id);
}

TriggerModel CueModel::getTrigger(int source) const
{
    return TriggerModel::getTriggerOf(TriggerOwner::cue, id, source);
}

bool CueModel::addTrigger(int source, const juce::String& params)
{
    const bool added = TriggerModel::addTriggerTo(TriggerOwner::cue, id, source, params) != 0;
    reportChange(dbChangeComplete);
    return added;
}

void CueModel::deleteTriggerType(int source)
{
    TriggerModel::deleteTriggersOf(TriggerOwner::cue, id, source);
    reportChange(dbChangeComplete);
}

// ---------------------------------------------------------------------------
// Timings

const CueModel::TimingColumns& CueModel::timingColumns(TalvoChannelCategory category)
{
    static const TimingColumns columns[numChannelCategories] = {
        {"FadeInTime", "HoldTime", "FadeOutTime"},
        {"PosIn", "PosHold", "PosOut"},
        {"ColIn", "ColHold", "ColOut"},
        {"GoboIn", "GoboHold", "GoboOut"},
        {"FocusIn", "FocusHold", "FocusOut"},
        {"ShapeIn", "ShapeHold", "ShapeOut"},
        {"BeamIn", "BeamHold", "BeamOut"},
        {"DimIn", "DimHold", "DimOut"},
        {"CtrlIn", "CtrlHold", "CtrlOut"},
    };
    return columns[std::clamp(static_cast<int>(category), 0, numChannelCategories - 1)];
}

double CueModel::heldSeconds(double seconds, bool fadeOut)
{
    // Any fade-out below zero means none; below -1 it is held there, clear of the
    // marker of an unset time.
    return std::clamp(seconds, fadeOut ? (double)noFadeOut : 0.0, maxTimeSeconds);
}

int CueModel::secondsToMs(double seconds)
{
    if (std::isnan(seconds))
        return 0;
    // Rounded to whole microseconds first: a stored 1.001 is 1.000999... as a double,
    // and a plain truncation would make it 1000 ms.
    constexpr double limitUs = std::numeric_limits<int>::max() * 1000.0;
    const double us = std::round(std::clamp(seconds * 1.0e6, -limitUs, limitUs));
    return static_cast<int>(static_cast<long long>(us) / 1000); // truncates toward zero
}

namespace
{
// All timing columns in category order: in, hold, out of 0, then of 1, ...
juce::String allTimingColumns()
{
    juce::StringArray names;
    for (int c = 0; c < numChannelCategories; ++c)
    {
        const auto& columns = CueModel::timingColumns(static_cast<TalvoChannelCategory>(c));
        names.addArray({columns.in, columns.hold, columns.out});
    }
    return names.joinIntoString(",");
}

// A failed query has no statement and no columns: it reads as NULL throughout.
bool isNull(const CppSQLite3Query& q, int column)
{
    return !q.hasStatement() || q.fieldIsNull(column);
}

// A stored time, or nothing for NULL. A non-finite value (only a foreign file holds
// one) counts as unset; any other is held to what the editor writes.
std::optional<double> storedSeconds(const CppSQLite3Query& q, int column, bool fadeOut)
{
    if (isNull(q, column))
        return std::nullopt;
    const double seconds = q.getFloatField(column);
    if (!std::isfinite(seconds))
        return std::nullopt;
    return CueModel::heldSeconds(seconds, fadeOut);
}

// Columns `first` .. `first + 2` of the query's row are the category's in, hold, out.
CueModel::Timing timingFrom(TalvoChannelCategory category, const CueModel::Timing& general,
                            const CppSQLite3Query& q, int first)
{
    CueModel::Timing timing;
    switch (category)
    {
    case channelCategoryPosition:
    case channelCategoryColour:
    case channelCategoryDimmer:
        timing = general;
        timing.timed = true;
        break;
    default:
    {
        // Snap: on at once, for the general in and hold, off within 10 ms. The
        // general entry itself starts from zeros.
        const CueModel::Timing base = category == channelCategoryGeneral ? CueModel::Timing{} : general;
        timing.inMs = 0;
        timing.holdMs = static_cast<int>(std::clamp<long long>((long long)base.inMs + base.holdMs,
                                                               std::numeric_limits<int>::min(),
                                                               std::numeric_limits<int>::max()));
        timing.outMs = 10;
        timing.timed = false;
        break;
    }
    }
    int* fields[] = {&timing.inMs, &timing.holdMs, &timing.outMs};
    for (int i = 0; i < 3; ++i)
        if (const auto seconds = storedSeconds(q, first + i, i == 2))
        {
            *fields[i] = CueModel::secondsToMs(*seconds);
            timing.timed = true;
        }
    return timing;
}
} // namespace

std::map<juce::String, float> CueModel::getTimings() const
{
    const CppSQLite3Query q = TalvoDatabase::getInstance()->execQuery(
        "SELECT " + allTimingColumns() + " FROM Cues WHERE CueID=?", {id});
    std::map<juce::String, float> times;
    for (int c = 0; c < numChannelCategories; ++c)
    {
        const auto& columns = timingColumns(static_cast<TalvoChannelCategory>(c));
        const float unset = c == channelCategoryGeneral ? 0.0f : unsetTime;
        int column = c * 3;
        for (const char* name : {columns.in, columns.hold, columns.out})
        {
            const auto seconds = storedSeconds(q, column, name == columns.out);
            times[name] = seconds ? static_cast<float>(*seconds) : unset;
            ++column;
        }
    }
    return times;
}

CueModel::Timing CueModel::getTiming(TalvoChannelCategory category, const Timing& general) const
{
    const auto& columns = timingColumns(category);
    const CppSQLite3Query q =
        TalvoDatabase::getInstance()->execQuery(juce::String("SELECT ") + columns.in + "," + columns.hold +
                                                    "," + columns.out + " FROM Cues WHERE CueID=?",
                                                {id});
    return timingFrom(category, general, q, 0);
}

std::array<CueModel::Timing, numChannelCategories> CueModel::getCategoryTimings() const
{
    const CppSQLite3Query q = TalvoDatabase::getInstance()->execQuery(
        "SELECT " + allTimingColumns() + " FROM Cues WHERE CueID=?", {id});
    std::array<Timing, numChannelCategories> timings;
    // The general entry first: the others take their defaults from it.
    timings[0] = timingFrom(channelCategoryGeneral, Timing{}, q, 0);
    for (int c = 1; c < numChannelCategories; ++c)
        timings[(size_t)c] = timingFrom(static_cast<TalvoChannelCategory>(c), timings[0], q, c * 3);
    return timings;
}

// ---------------------------------------------------------------------------
// Copying

bool CueModel::pasteCue(int sourceCueId)
{
    auto* database = TalvoDatabase::getInstance();
    const CueModel source(sourceCueId);
    database->startTransaction();

    const auto times = source.getTimings();
    setIntField("NumberMajor", source.getIntField("NumberMajor"));
    setIntField("NumberMinor", source.getIntField("NumberMinor"));
    setStringField("Name", source.getStringField("Name"));
    setStringField("Description", source.getStringField("Description"));
    setIntField("FinishAction", source.getFinishAction());
    setStringField("FinishActionParam", source.getStringField("FinishActionParam"));

    for (int c = 0; c < numChannelCategories; ++c)
    {
        const auto& columns = timingColumns(static_cast<TalvoChannelCategory>(c));
        for (const char* name : {columns.in, columns.hold, columns.out})
        {
            const float seconds = times.at(name);
            // An unset category time stays NULL on the fresh cue.
            if (c == channelCategoryGeneral || seconds != unsetTime)
                setFloatField(name, seconds, dbChangeComplete);
        }
    }

    for (const auto& trigger : source.getTriggers())
        addTrigger(trigger.getIntField("Source"), trigger.getStringField("Params"));

    return database->endTransaction();
}
