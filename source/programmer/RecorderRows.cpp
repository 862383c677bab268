/*
 * Turns one look into the rows of the recorder's table and works out the new order when an entry
 * is moved. Reading a look takes its palette links first and its tweaks second, and builds both
 * column texts on the way. A tweak's action text comes from its effect or from its attribute
 * values, whose channel names are looked up in the database. The rows are a snapshot: later
 * changes to the look show only after another read.
 */
#include "programmer/RecorderRows.h"

#include "database/LookModel.h"
#include "database/TalvoDatabase.h"
#include "programmer/PercentText.h"

namespace
{
// The fixture channel's short name for a value, through the tweak's devices. The
// first row wins when the group mixes fixture modes.
juce::String channelName(const AttributeValueModel& value, int channel)
{
    if (channel == -1)
        return juce::translate("Dimmer");
    // The path runs from the value through its tweak and group to the patched devices and their
    // mode's channels. Channels count from 0 here but from 1 in FdChannels, so channel 0 looks for
    // ChannelNumber 1.
    auto q = TalvoDatabase::getInstance()->execQuery(
        "SELECT FdChannels.ShortName FROM AttributeValues INNER JOIN Tweaks ON (AttributeValues.TweakID = "
        "Tweaks.TweakID) INNER JOIN Groups ON (Tweaks.GroupID = Groups.GroupID) INNER JOIN GroupDevices ON "
        "(Groups.GroupID = GroupDevices.GroupID) INNER JOIN PatchedFixtures ON (GroupDevices.DeviceNumber = "
        "PatchedFixtures.DeviceNumber) INNER JOIN FdChannels ON (PatchedFixtures.FixtureModeID = "
        "FdChannels.FixtureModeID) WHERE AttributeValues.AttrValueID=? AND FdChannels.ChannelNumber=?",
        {value.id, channel + 1});
    if (!q.eof())
        return q.getTextField(0);
    // A generic dimmer has no library channels: its one channel is its dimmer.
    if (channel == 0)
    {
        auto generic = TalvoDatabase::getInstance()->execQuery(
            "SELECT 1 FROM AttributeValues INNER JOIN Tweaks ON (AttributeValues.TweakID = Tweaks.TweakID) "
            "INNER JOIN GroupDevices ON (Tweaks.GroupID = GroupDevices.GroupID) INNER JOIN PatchedFixtures "
            "ON "
            "(GroupDevices.DeviceNumber = PatchedFixtures.DeviceNumber) WHERE AttributeValues.AttrValueID=? "
            "AND "
            "PatchedFixtures.FixtureModeID=-1",
            {value.id});
        if (!generic.eof())
            return "Dimmer";
    }
    return "UNKNOWN";
}
} // namespace

RecorderRows RecorderRows::read(int lookId)
{
    RecorderRows result;
    const LookModel look(lookId);
    for (const auto& link : look.getPalettes())
    {
        Row row;
        row.isPalette = true;
        row.id = link.id;
        const LookModel palette(link.getIntField("PaletteLookID"));
        row.selection = juce::translate("Palette") + " '" + palette.getStringField("Name") + "'";
        const auto groupText = GroupModel::stored(link.getIntField("GroupID")).getAsText();
        row.action = groupText.isEmpty() ? juce::translate("Apply entire palette")
                                         : juce::translate("Only apply to devices '") + groupText + "'";
        result.rows.push_back(row);
    }
    // Counted between the two loops: rows below this number are palette references, the rest are
    // tweaks.
    result.numPaletteRows = (int)result.rows.size();
    for (const auto& tweak : look.getTweaks())
    {
        Row row;
        row.id = tweak.id;
        row.selection = tweak.getGroup().getAsText();
        row.action = actionText(tweak);
        result.rows.push_back(row);
    }
    return result;
}

juce::String RecorderRows::actionText(const TweakModel& tweak)
{
    const auto effect = tweak.getEffect();
    // An effect takes precedence: the tweak's attribute values are then not listed.
    if (effect.id > 0)
        return juce::translate("Effect") + "=" + effect.getStringField("Name");
    juce::String text;
    for (const auto& value : tweak.getAttributeValues())
        text << channelName(value, value.getChannel()) << "=" << percentText(value.getValue()) << " ";
    return text;
}

juce::String RecorderRows::percentText(int value)
{
    return PercentText::fromValue(value);
}

std::vector<int> RecorderRows::moveEntry(const std::vector<int>& ids, int from, int before)
{
    // With ids 10, 20, 30, 40, moving from 0 before 2 gives 20, 10, 30, 40, and before 4 gives 20,
    // 30, 40, 10. Both positions refer to the list as it was before the move; equal ones leave it
    // unchanged. `from` must be a valid index.
    std::vector<int> order;
    for (int i = 0; i < (int)ids.size(); ++i)
    {
        if (i == before)
            order.push_back(ids[(size_t)from]);
        if (i != from)
            order.push_back(ids[(size_t)i]);
    }
    if (before >= (int)ids.size())
        order.push_back(ids[(size_t)from]);
    return order;
}
