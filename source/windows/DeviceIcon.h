#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class RgbProxy;
class PanTiltProxy;
class SimpleProxy;

// One device on the stage plan: where it stands (plan units) and the beam it is
// drawn with while its fixture shows no live colour. The proxies belong to the
// fixture proxy factory.
class DeviceIcon
{
public:
    virtual ~DeviceIcon() = default;

    RgbProxy* rgbProxy = nullptr;
    PanTiltProxy* panTiltProxy = nullptr;
    SimpleProxy* dimmerProxy = nullptr;

    int x = 5, y = 25;
    int width = 35, height = 35;
    int labelWidth = 0;
    int patchedFixtureId = 0;
    int deviceNumber = 0;
    juce::String name;
    bool selected = false;
    int dragOriginX = 0, dragOriginY = 0;
    bool showBeam = true;
    int red = 255, green = 255, blue = 255;
    int power = 0;
    int beamWidth = 10;
    int direction = 0;
    float zoom = 1.0f;

    // The "DevGridPos" value: id, x, y, red, green, blue, direction, power, beam width.
    juce::String toRecord() const;

    // The integers of a settings row "ThingID|id|x|y|...", up to ten, stopping at
    // the first field that is not a plain integer.
    static std::vector<int> parseRow(const juce::String& row);
    // Applies a parsed row (ThingID first): the position when it holds at least
    // id, x and y; colour and beam only when all ten numbers are present. The
    // values come from the show file, so each is held to the plan's limits.
    void applyRow(const std::vector<int>& values);

    // Applies the open show's "DevGridPos" rows, in table order, each to the first
    // icon of its patched fixture id.
    static void applyStoredRows(const std::vector<std::unique_ptr<DeviceIcon>>& icons);
};
