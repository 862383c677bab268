/*
 * Stands in for a script device: each write adds a line of text to a log in call order, and single
 * channels, colours and positions are kept in separate maps by attribute index for later reads.
 * Tests compare the log to see exactly which calls arrived, and may fill the maps beforehand to
 * give reads a value. The layer argument is ignored.
 */
#pragma once

#include "scripting/ScriptDevice.h"

#include <map>

// Colour components are named first. The rest index the array by enum value with no check, so the
// channels that are not colours must be numbered 0 to 2 in the order single, pan, tilt.
inline juce::String channelName(ScriptChannel c)
{
    if (const auto colour = colourComponentOf(c))
        return juce::String(RgbProxy::componentName(*colour)).toLowerCase();
    static const char* names[] = {"single", "pan", "tilt"};
    return names[(int)c];
}

// Records every call and keeps the values it was given, so reads see earlier writes.
class RecordingDevice : public ScriptDevice
{
public:
    RecordingDevice(unsigned number, std::vector<ScriptAttribute> attrs)
        : deviceNumber(number), attributes(attrs)
    {
    }

    unsigned getDeviceNumber() const override { return deviceNumber; }
    const std::vector<ScriptAttribute>& getAttributes() const override { return attributes; }

    // An attribute that was never written reads as 0, because the map creates the entry.
    int getChannelVal(DmxEngineLayer*, int a) override { return channels[a]; }
    // Writes to pan, tilt or a colour component are logged but not stored, so getChannelVal does
    // not see them.
    void setChannelVal(DmxEngineLayer*, int a, ScriptChannel c, int v) override
    {
        log.add("set " + juce::String(a) + " " + channelName(c) + " " + juce::String(v));
        if (c == ScriptChannel::single)
            channels[a] = v;
    }
    // Components the attribute lacks are left as the caller set them in the array. The index must
    // be a valid one, since the attribute list is read unchecked.
    void getColour(DmxEngineLayer*, int a, std::array<int, 8>& out) override
    {
        for (int i = 0; i < 8; ++i)
            if (attributes[(size_t)a].hasComponent[(size_t)i])
                out[(size_t)i] = colours[a][(size_t)i];
    }
    // All eight slots are logged and stored, including those the attribute lacks; getColour does
    // the filtering.
    void setColour(DmxEngineLayer*, int a, const std::array<int, 8>& in) override
    {
        juce::StringArray parts;
        for (int v : in)
            parts.add(juce::String(v));
        log.add("colour " + juce::String(a) + " " + parts.joinIntoString(","));
        colours[a] = in;
    }
    void getPosFloat(DmxEngineLayer*, int a, float& pan, float& tilt) override
    {
        pan = positions[a].first;
        tilt = positions[a].second;
    }
    // Three decimals are fixed in the log, so 0.25 appears as 0.250.
    void setPosFloat(DmxEngineLayer*, int a, float pan, float tilt) override
    {
        log.add("pos " + juce::String(a) + " " + juce::String(pan, 3) + " " + juce::String(tilt, 3));
        positions[a] = {pan, tilt};
    }
    void oscillate(DmxEngineLayer*, int a, ScriptChannel c, const ScriptOscillator& o) override
    {
        log.add("osc " + juce::String(a) + " " + channelName(c) + " w" + juce::String(o.waveform) + " p" +
                juce::String(o.periodMs) + " ph" + juce::String(o.phase) + " a" + juce::String(o.amplitude) +
                " d" + juce::String(o.duty));
    }

    unsigned deviceNumber;
    std::vector<ScriptAttribute> attributes;
    std::map<int, int> channels;
    std::map<int, std::array<int, 8>> colours;
    std::map<int, std::pair<float, float>> positions;
    juce::StringArray log;
};
