#include "app/ShowControlMidiEcho.h"

#include <gtest/gtest.h>

TEST(ShowControlMidiEcho, TheStoredOutputIsFoundByIdentifierElseByName)
{
    juce::Array<juce::MidiDeviceInfo> devices;
    devices.add(juce::MidiDeviceInfo("Through", "id-1"));
    devices.add(juce::MidiDeviceInfo("Desk", "id-7"));
    const struct
    {
        const char* saved;
        const char* chosen;
    } cases[] = {
        {R"(<DEVICESETUP defaultMidiOutput="Desk" defaultMidiOutputDevice="id-7"/>)", "id-7"},
        // Plugged in again under another identifier: the name finds it.
        {R"(<DEVICESETUP defaultMidiOutput="Desk" defaultMidiOutputDevice="id-3"/>)", "id-7"},
        {R"(<DEVICESETUP defaultMidiOutput="Gone" defaultMidiOutputDevice="id-9"/>)", ""},
        {R"(<DEVICESETUP/>)", ""},
        {"", ""},
        {"not xml", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShowControlMidiEcho::chooseOutput(c.saved, devices), c.chosen) << c.saved;
}
