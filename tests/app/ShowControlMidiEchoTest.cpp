#include "app/ShowControlMidiEcho.h"

#include <gtest/gtest.h>

// The echo asks for the device manager's default output at every message, so an
// output chosen in the preferences is used from the next echo on; a manager without
// an open output sends nothing.
TEST(ShowControlMidiEcho, EveryEchoGoesToTheOutputChosenAtThatMoment)
{
    juce::AudioDeviceManager first, second;
    juce::AudioDeviceManager* current = &first;
    std::vector<juce::AudioDeviceManager*> asked;
    ShowControlMidiEcho echo(
        [&]
        {
            asked.push_back(current);
            return current;
        });
    echo.sendMessageNow(juce::MidiMessage::controllerEvent(1, 7, 64));
    current = &second;
    echo.sendMessageNow(juce::MidiMessage::controllerEvent(1, 7, 0));
    current = nullptr;
    echo.sendMessageNow(juce::MidiMessage::noteOn(1, 60, (juce::uint8)127));
    const std::vector<juce::AudioDeviceManager*> expected{&first, &second, nullptr};
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(first.getDefaultMidiOutput(), nullptr);
}
