/*
 * Reads and edits the PatchedFixtures table for the patch window. Edits of several rows keep a
 * HeldNotifications object alive around their loop, so observers hear of them together;
 * patchCopies and deleteFixtures also wrap theirs in a transaction. Universes and channels are
 * passed through as given, with no range check here.
 */
#include "windows/PatchEdits.h"

#include "base/PromptService.h"
#include "base/TermMsg.h"
#include "database/PatchedFixtureModel.h"
#include "database/TalvoDatabase.h"
#include "fixtures/FdModels.h"
#include "windows/PatchPlacement.h"

std::vector<PatchedRow> PatchEdits::readRows(const char* orderColumn)
{
    // The column goes into the SQL as text, so only these two names can get there; anything else
    // sorts by DeviceNumber. The id breaks ties, which keeps rows with equal values in a fixed
    // order.
    const juce::String order = juce::String(orderColumn) == "DmxChannel" ? "DmxChannel" : "DeviceNumber";
    return TalvoDatabase::getInstance()->readRows<PatchedRow>(
        "SELECT "
        "PatchedFixtureID,FixtureModeID,DmxUniverse,DmxChannel,DeviceNumber,PanMode,TiltMode,CustomName "
        "FROM PatchedFixtures ORDER BY " +
            order + ",PatchedFixtureID",
        {},
        [](const CppSQLite3Query& q)
        {
            // Values are taken by position, so the SELECT list and PatchedRow's fields must keep
            // the same order.
            return PatchedRow{q.getIntField(0, 0),  q.getIntField(1, -1),
                              q.getIntField(2, -1), q.getIntField(3, 0),
                              q.getIntField(4, 0),  q.getIntField(5, 0),
                              q.getIntField(6, 0),  PatchedFixtureModel::shownName(q.getTextField(7))};
        });
}

int PatchEdits::modeChannelCount(int modeId)
{
    if (modeId == -1) // the generic dimmer: one channel, with no rows in the library
        return 1;
    return TalvoDatabase::getInstance()
        ->execQuery("SELECT count(*) FROM FdChannels WHERE FixtureModeID=?", {modeId})
        .getIntField(0, 0);
}

int PatchEdits::patchCopies(int modeId, int universe, int start, int channelsPerFixture, int copies,
                            int firstDevice)
{
    auto& db = *TalvoDatabase::getInstance();
    const auto fullName = FdFixtureModeModel(modeId).getFullName();
    int created = 0;
    bool cut = false;
    juce::StringArray refused;
    {
        // A failed insert would roll the whole drop back, so numbers in use are
        // refused before their insert and the other copies still land.
        db.startTransaction();
        // Goes out of scope at the closing brace, after endTransaction, so observers are told once
        // the rows are settled.
        const HeldNotifications hold;
        for (int i = 0; i < copies; ++i)
        {
            const int device = firstDevice + i;
            PatchedFixtureModel existing;
            existing.getFromDeviceNumber(device);
            if (existing.id != 0)
            {
                // The loop index still counts, so a refused copy leaves its gap: from channel 0
                // with 16 channels each, device 101 goes to 0 and 103 to 32 when 102 is in use.
                refused.add(juce::String(device));
                continue;
            }
            PatchedFixtureModel row;
            const auto name = PatchPlacement::copyName(fullName, i, copies);
            // What copyName added after the mode's name is handed over separately as the suffix;
            // jmin keeps the start inside a name shorter than fullName.
            const auto stored = PatchedFixtureModel::storedName(
                fullName, name.substring(juce::jmin(fullName.length(), name.length())));
            if (stored != name)
                cut = true;
            row.createPatchedFixture(modeId, universe, start + i * channelsPerFixture, device, stored);
            if (row.id > 0)
                ++created;
        }
        // A rollback takes back every row counted so far.
        if (!db.endTransaction())
            created = 0;
    }
    if (cut)
        TermMsg(TRANS("[Patch] The fixture's name is longer than a device name may be ($1 characters): "
                      "the new devices' names were cut to fit")
                    .replace("$1", juce::String(PatchedFixtureModel::maxShownNameLength)));
    if (!refused.isEmpty())
        PromptService::showMessage(TRANS("Error"), TRANS("Device number already in use - not patched: $1")
                                                       .replace("$1", refused.joinIntoString(", ")));
    return created;
}

void PatchEdits::patchDimmer(int deviceNumber, int universe, int channel)
{
    PatchedFixtureModel row;
    row.createPatchedFixture(-1, universe, channel, deviceNumber, "Dim" + juce::String(deviceNumber));
}

void PatchEdits::rename(const std::vector<int>& ids, const juce::String& text)
{
    const HeldNotifications hold;
    bool cut = false;
    for (size_t k = 0; k < ids.size(); ++k)
    {
        // Three ids and "Spot" give "Spot 1", "Spot 2" and "Spot 3"; a single id gets no number.
        const auto suffix = ids.size() == 1 ? juce::String() : " " + juce::String((int)k + 1);
        const auto name = PatchedFixtureModel::storedName(text, suffix);
        cut = cut || name != text + suffix;
        PatchedFixtureModel(ids[k]).setStringField("CustomName", name);
    }
    if (cut)
        TermMsg(TRANS("[Patch] A device name may be at most $1 characters: the name was cut to fit")
                    .replace("$1", juce::String(PatchedFixtureModel::maxShownNameLength)));
}

void PatchEdits::moveTo(const std::vector<int>& ids, const std::vector<Address>& addresses)
{
    const HeldNotifications hold;
    // Stops at the end of the shorter list, leaving ids without an address where they are.
    for (size_t k = 0; k < ids.size() && k < addresses.size(); ++k)
    {
        PatchedFixtureModel row(ids[k]);
        row.setIntField("DmxUniverse", addresses[k].universe);
        row.setIntField("DmxChannel", addresses[k].channel);
    }
}

void PatchEdits::setInversion(const std::vector<int>& ids, const char* column, int value)
{
    // Only TiltMode is matched, so any other column name sets PanMode.
    const juce::String name = juce::String(column) == "TiltMode" ? "TiltMode" : "PanMode";
    const HeldNotifications hold;
    for (int id : ids)
        PatchedFixtureModel(id).setIntField(name, value);
}

bool PatchEdits::deleteFixtures(const std::vector<int>& ids)
{
    auto& db = *TalvoDatabase::getInstance();
    const HeldNotifications hold;
    db.startTransaction();
    for (int id : ids)
    {
        db.execQuery("DELETE FROM PatchedFixtures WHERE PatchedFixtureID=?", {id});
        // The row is deleted with plain SQL, so observers are notified by hand; hold lasts until
        // endTransaction has returned.
        db.notifyObs("PatchedFixtures", id, dbChangeComplete);
    }
    return db.endTransaction();
}
