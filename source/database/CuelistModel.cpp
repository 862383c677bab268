/*
 * Reads, edits, reorders and copies one cuelist through SQL on the Cuelists, Cues and AudioEvents
 * tables. The model keeps only its row id, so each getter asks the database again. Work that
 * belongs together runs between startTransaction and endTransaction, and the result of
 * endTransaction becomes the return value. Playback order rests on the pair NumberMajor,
 * NumberMinor: numberBetween computes it and moveCue writes it.
 */
#include "database/CuelistModel.h"

#include "base/TermMsg.h"
#include "database/TalvoDatabase.h"
#include "database/TempRows.h"

#include <algorithm>
#include <limits>

CuelistModel::CuelistModel(int rowId) : DbModel(rowId, "Cuelists", "CuelistID") {}

bool CuelistModel::createCuelist(const juce::String& name, const juce::String& folder, int number)
{
    const auto chosen =
        numberForNew(number, "SELECT max(Number) FROM Cuelists WHERE IsTemp=0", juce::translate("cuelist"));
    // numberForNew has already set the id to 0 here, so the model names no row after a refusal.
    if (!chosen)
        return false;
    return insertRow("INSERT INTO Cuelists(Name,Number,Folder) VALUES(?,?,?)", {name, *chosen, folder});
}

bool CuelistModel::findCuelistByName(const juce::String& name)
{
    return nameFirstRow("SELECT CuelistID FROM Cuelists WHERE Name=? ORDER BY CuelistID", {name});
}

bool CuelistModel::findCuelistByNumber(int number)
{
    return nameFirstRow("SELECT CuelistID FROM Cuelists WHERE Number=? ORDER BY CuelistID", {number});
}

juce::String CuelistModel::getName() const
{
    return getStringField("Name");
}

std::vector<CueModel> CuelistModel::getCues() const
{
    return TalvoDatabase::getInstance()->getModels<CueModel>(
        "SELECT CueID FROM Cues WHERE CuelistID = ? ORDER BY NumberMajor, NumberMinor", {id});
}

std::vector<AudioEventModel> CuelistModel::getAudioEvents() const
{
    return TalvoDatabase::getInstance()->getModels<AudioEventModel>(
        "SELECT AudioEventID FROM AudioEvents WHERE CuelistID = ? ORDER BY StartTimeMs", {id});
}

bool CuelistModel::deleteAllCues()
{
    auto* database = TalvoDatabase::getInstance();
    database->startTransaction();
    // getCues() returns a finished vector of ids, so deleting rows inside the loop does not
    // disturb the iteration.
    for (auto& cue : getCues())
        cue.deleteCue();
    return database->endTransaction();
}

void CuelistModel::deleteAllAudioEvents()
{
    for (auto& event : getAudioEvents())
        event.deleteAudioEvent();
}

bool CuelistModel::deleteCuelist()
{
    auto* database = TalvoDatabase::getInstance();
    // deleteAllCues() opens and closes a transaction of its own inside this one; the outer pair
    // ties the cues, the audio events and the cuelist row together.
    database->startTransaction();
    deleteAllCues();
    deleteAllAudioEvents();
    database->execQuery("DELETE FROM Cuelists WHERE CuelistID=?", {id});
    TempRows::forget(TempRows::Table::cuelists, id);
    return database->endTransaction();
}

std::optional<CuelistModel::CueNumber> CuelistModel::numberBetween(const std::optional<CueNumber>& previous,
                                                                   const std::optional<CueNumber>& next)
{
    // A whole minor strictly between `low` and `high`, halfway (rounded toward zero).
    const auto minorBetween = [](int major, int low, int high) -> std::optional<CueNumber>
    {
        if ((long long)high - low < 2)
            return std::nullopt;
        // Between 250 and 500 this gives 375. 250 and 251 have no whole number between them and
        // were turned away above, as were two equal minors.
        return CueNumber{major, low + (high - low) / 2};
    };

    if (!previous && !next)
        return CueNumber{1, 0};
    if (!next) // last place
    {
        // One above the largest int would overflow, so there is no last place behind it.
        if (previous->major == std::numeric_limits<int>::max())
            return std::nullopt;
        // The previous minor plays no part: behind 3.5 comes 4.0.
        return CueNumber{previous->major + 1, 0};
    }
    if (!previous) // first place
    {
        // A next cue 5.0 or 5.250 gives 4.0. Majors made here stay at 1 or above; a next cue with
        // major 1 or lower falls through to the halving.
        if (next->major >= 2)
            return CueNumber{next->major - 1, 0};
        // Halving the minor keeps the major, so a cue placed before 0.6 stays before it.
        if (next->minor < 2)
            return std::nullopt;
        // Repeated inserts before 1.500 give 1.250, 1.125, 1.62 and so on down to 1.1, where no
        // further cue fits.
        return CueNumber{next->major, next->minor / 2};
    }
    if (previous->major == next->major)
        return minorBetween(previous->major, previous->minor, next->minor);
    // A gap in the majors is filled with a whole number: between 3.5 and 7.0 comes 4.0. Adjacent
    // majors go on to the minors, where the next cue's own minor is not looked at: 3.0 and 4.0
    // give 3.250, while 3.499 and 4.0 give nothing.
    if ((long long)next->major != (long long)previous->major + 1)
        return CueNumber{previous->major + 1, 0};
    // Behind a whole number the minors approach 500 by halving: 250, 375, 437 ...
    return minorBetween(previous->major, previous->minor, 500);
}

bool CuelistModel::moveCue(int cueId, unsigned position)
{
    // The moved cue is taken out before positions are counted. With cues A B C D, moving B to
    // position 2 leaves A C D, so its neighbours are C and D and the order becomes A C B D.
    std::vector<CueModel> others;
    bool found = false;
    for (const auto& cue : getCues())
    {
        if (cue.id == cueId)
            found = true;
        else
            others.push_back(cue);
    }
    if (!found)
        return false;

    const auto numberOf = [](const CueModel& cue)
    {
        const CppSQLite3Query q = TalvoDatabase::getInstance()->execQuery(
            "SELECT NumberMajor, NumberMinor FROM Cues WHERE CueID=?", {cue.id});
        return CueNumber{q.getIntField(0), q.getIntField(1)};
    };
    const size_t place = std::min<size_t>(position, others.size());
    std::optional<CueNumber> previous, next;
    if (place > 0)
        previous = numberOf(others[place - 1]);
    if (place < others.size())
        next = numberOf(others[place]);

    // The number is settled before the transaction starts, so the early return leaves none open.
    const auto number = numberBetween(previous, next);
    if (!number)
        return false;

    auto* database = TalvoDatabase::getInstance();
    CueModel cue(cueId);
    // Both halves or neither: a cue must not be left with half a new number.
    database->startTransaction();
    cue.setIntField("NumberMajor", number->major);
    cue.setIntField("NumberMinor", number->minor);
    return database->endTransaction();
}

bool CuelistModel::usesLook(int lookId) const
{
    for (const auto& cue : getCues())
    {
        const LookModel look = cue.getLook();
        if (look.id == lookId)
            return true;
        // Only references held directly by the cue's look are compared; palettes linked from those
        // palettes are not followed.
        for (const auto& reference : look.getPalettes())
            if (reference.getIntField("PaletteLookID") == lookId)
                return true;
    }
    return false;
}

// Works in a fixed order: create cues without a counterpart, delete own cues nobody maps to,
// overwrite the kept ones, then replace the audio events. With source cues 10 and 11, own cues 20
// and 21 and the map 10 to 20, cue 11 gets a new cue, 21 is deleted and 20 is overwritten.
bool CuelistModel::pasteCuelist(const CuelistModel& source, std::map<int, int>* counterparts)
{
    if (source.id == id)
    {
        // Clearing the destination would clear the source with it.
        TermMsg("A cuelist cannot be pasted onto itself");
        return false;
    }
    auto* database = TalvoDatabase::getInstance();
    // One transaction from the first deletion to the last copy: a copy that fails
    // part-way must not leave the cuelist emptied or half filled.
    database->startTransaction();
    setStringField("Name", source.getName());
    const auto sourceCues = source.getCues();
    // Read before any cue is created. The new cues are therefore not in this list, and the
    // deletion loop below cannot remove them.
    const auto ownCues = getCues();
    const auto counterpartOf = [&](const CueModel& sourceCue)
    {
        // A map entry counts only while its cue is among ownCues. A stale entry yields 0, so the
        // source cue gets a new cue and the entry is replaced. Cues entered in the map below also
        // yield 0, which keeps the overwriting loop from copying them twice.
        if (counterparts != nullptr)
            if (const auto it = counterparts->find(sourceCue.id); it != counterparts->end())
                for (const auto& own : ownCues)
                    if (own.id == it->second)
                        return own.id;
        return 0;
    };
    // After the first failed copy this skips the remaining ones, but control still reaches
    // endTransaction, so the transaction is closed on that path too.
    bool intact = true;
    // The new cues first: with every old row still there, none takes the id of a cue
    // deleted below, which a playing layer may still know.
    for (const auto& sourceCue : sourceCues)
    {
        if (!intact)
            break;
        if (counterpartOf(sourceCue) != 0)
            continue;
        CueModel cue;
        // createCue must come first, as it gives the model the id pasteCue writes to. The new cue
        // starts at the end of the list and takes the source's number in pasteCue.
        intact = cue.createCue(id, sourceCue.getLook().id) && cue.pasteCue(sourceCue.id);
        if (intact && counterparts != nullptr)
            (*counterparts)[sourceCue.id] = cue.id;
    }
    for (auto own : ownCues)
    {
        // Without a map no source cue has a counterpart, so every old cue goes.
        const bool kept = std::any_of(sourceCues.begin(), sourceCues.end(),
                                      [&](const CueModel& c) { return counterpartOf(c) == own.id; });
        if (!kept)
            own.deleteCue();
    }
    // A cue kept is written over: it takes the source's look and loses its own
    // triggers and category times, which the copy brings anew.
    for (const auto& sourceCue : sourceCues)
    {
        const int ownId = counterpartOf(sourceCue);
        if (!intact || ownId == 0)
            continue;
        CueModel cue(ownId);
        for (const auto& trigger : cue.getTriggers())
            TriggerModel::deleteTriggerOf(TriggerOwner::cue, ownId, trigger.id);
        juce::String unset;
        // Starts at 1 because category 0 stands for the general times, which are not reset here.
        // The eight other categories add three columns each, 24 in all.
        for (int c = 1; c < numChannelCategories; ++c)
        {
            const auto& columns = CueModel::timingColumns(static_cast<TalvoChannelCategory>(c));
            for (const char* name : {columns.in, columns.hold, columns.out})
                unset << "," << name << "=NULL";
        }
        database->execQuery("UPDATE Cues SET LookID=?" + unset + " WHERE CueID=?",
                            {sourceCue.getLook().id, ownId});
        // The success flag belongs to the latest statement, so it is read before pasteCue runs
        // statements of its own.
        intact = database->lastStatementSucceeded() && cue.pasteCue(sourceCue.id);
    }
    deleteAllAudioEvents();

    for (const auto& sourceEvent : source.getAudioEvents())
    {
        if (!intact)
            break;
        AudioEventModel event;
        // Inserted with placeholder values; the columns are then copied over one by one from the
        // source event.
        event.createAudioEvent(id, "", 0.0f, 0, 0, 0, 0);
        intact = event.id != 0;
        event.setStringField("Path", sourceEvent.getStringField("Path"));
        event.setFloatField("Volume", sourceEvent.getFloatField("Volume"), dbChangeComplete);
        for (const char* column : {"FadeInMs", "FadeOutMs", "StartTimeMs", "LengthMs"})
            event.setIntField(column, sourceEvent.getIntField(column));
    }

    return database->endTransaction();
}
