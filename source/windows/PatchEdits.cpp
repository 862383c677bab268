#include "windows/PatchEdits.h"

#include "base/PromptService.h"
#include "database/PatchedFixtureModel.h"
#include "database/TalvoDatabase.h"
#include "fixtures/FdModels.h"
#include "windows/PatchPlacement.h"

std::vector<PatchedRow> PatchEdits::readRows(const char* orderColumn)
{
    const juce::String order = juce::String(orderColumn) == "DmxChannel" ? "DmxChannel" : "DeviceNumber";
    return TalvoDatabase::getInstance()->readRows<PatchedRow>(
        "SELECT "
        "PatchedFixtureID,FixtureModeID,DmxUniverse,DmxChannel,DeviceNumber,PanMode,TiltMode,CustomName "
        "FROM PatchedFixtures ORDER BY " +
            order + ",PatchedFixtureID",
        {},
        [](const CppSQLite3Query& q)
        {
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
    juce::StringArray refused;
    {
        // A failed insert would roll the whole drop back, so numbers in use are
        // refused before their insert and the other copies still land.
        db.startTransaction();
        const HeldNotifications hold;
        for (int i = 0; i < copies; ++i)
        {
            const int device = firstDevice + i;
            PatchedFixtureModel existing;
            existing.getFromDeviceNumber(device);
            if (existing.id != 0)
            {
                refused.add(juce::String(device));
                continue;
            }
            PatchedFixtureModel row;
            row.createPatchedFixture(modeId, universe, start + i * channelsPerFixture, device,
                                     PatchPlacement::copyName(fullName, i, copies));
            if (row.id > 0)
                ++created;
        }
        if (!db.endTransaction())
            created = 0;
    }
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
    for (size_t k = 0; k < ids.size(); ++k)
        PatchedFixtureModel(ids[k]).setStringField(
            "CustomName", ids.size() == 1 ? text : text + " " + juce::String((int)k + 1));
}

void PatchEdits::moveTo(const std::vector<int>& ids, const std::vector<Address>& addresses)
{
    const HeldNotifications hold;
    for (size_t k = 0; k < ids.size() && k < addresses.size(); ++k)
    {
        PatchedFixtureModel row(ids[k]);
        row.setIntField("DmxUniverse", addresses[k].universe);
        row.setIntField("DmxChannel", addresses[k].channel);
    }
}

void PatchEdits::setInversion(const std::vector<int>& ids, const char* column, int value)
{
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
        db.notifyObs("PatchedFixtures", id, dbChangeComplete);
    }
    return db.endTransaction();
}
