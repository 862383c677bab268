/*
 * Converts a plan icon to and from its stored text row. A row read back has the ThingID in front
 * of the nine written fields, so each value sits one place later than in the record.
 */
#include "windows/DeviceIcon.h"

#include "database/ThingModel.h"
#include "windows/PhysicalLayout.h"

juce::String DeviceIcon::toRecord() const
{
    juce::StringArray fields;
    for (int v : {patchedFixtureId, x, y, red, green, blue, direction, power, beamWidth})
        fields.add(juce::String(v));
    return fields.joinIntoString("|");
}

std::vector<int> DeviceIcon::parseRow(const juce::String& row)
{
    std::vector<int> values;
    for (const auto& field : juce::StringArray::fromTokens(row, "|", ""))
    {
        if (values.size() == 10)
            break;
        const auto digits = field.startsWithChar('-') ? field.substring(1) : field;
        // Nine digits at most keep the value within an int, whose maximum has ten.
        if (digits.isEmpty() || !digits.containsOnly("0123456789") || digits.length() > 9)
            break;
        values.push_back(field.getIntValue());
    }
    return values;
}

void DeviceIcon::applyRow(const std::vector<int>& v)
{
    // Four numbers are needed because v[0] is the ThingID and v[1] the fixture id, which the
    // caller has already matched.
    if (v.size() < 4)
        return;
    using namespace PhysicalLayout;
    x = juce::jlimit(-maxCoordinate, maxCoordinate, v[2]);
    y = juce::jlimit(-maxCoordinate, maxCoordinate, v[3]);
    if (v.size() < 10)
        return;
    red = juce::jlimit(0, 255, v[4]);
    green = juce::jlimit(0, 255, v[5]);
    blue = juce::jlimit(0, 255, v[6]);
    direction = juce::jlimit(-maxDirection, maxDirection, v[7]);
    power = juce::jlimit(0, maxPower, v[8]);
    beamWidth = juce::jlimit(0, maxBeamWidth, v[9]);
}

void DeviceIcon::applyStoredRows(const std::vector<std::unique_ptr<DeviceIcon>>& icons)
{
    for (const auto& row : ThingModel().getThings("DevGridPos"))
    {
        const auto values = parseRow(row);
        if (values.size() < 4)
            continue;
        // When several rows carry the same id, the last one applied wins, as each overwrites the
        // same icon.
        for (auto& icon : icons)
            if (icon->patchedFixtureId == values[1])
            {
                icon->applyRow(values);
                break;
            }
    }
}
