#include "windows/DeviceIcon.h"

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
        if (digits.isEmpty() || !digits.containsOnly("0123456789") || digits.length() > 9)
            break;
        values.push_back(field.getIntValue());
    }
    return values;
}

void DeviceIcon::applyRow(const std::vector<int>& v)
{
    if (v.size() < 4)
        return;
    x = v[2];
    y = v[3];
    if (v.size() < 10)
        return;
    red = juce::jlimit(0, 255, v[4]);
    green = juce::jlimit(0, 255, v[5]);
    blue = juce::jlimit(0, 255, v[6]);
    direction = v[7];
    power = v[8];
    beamWidth = v[9];
}
