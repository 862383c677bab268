#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

// What the command state needs of the console, the show and the Device Browser
// while a line is parsed. The console panel implements it; tests use a fake.
class CommandContext
{
public:
    virtual ~CommandContext() = default;

    // Shows the prompt that tells the operator what to type next (already translated).
    virtual void setPrompt(const juce::String& text) = 0;

    // Show lookups; a group lookup gives the group's id. By name: library or private
    // groups; by number: library groups only.
    virtual std::optional<int> findGroupByName(const juce::String& name) = 0;
    virtual std::optional<int> findGroupByNumber(int number) = 0;
    virtual bool findLookByName(const juce::String& name, bool isPalette) = 0;
    virtual bool findLookByNumber(int number, bool isPalette) = 0;
    virtual bool findCuelistByName(const juce::String& name) = 0;
    virtual bool findCuelistByNumber(int number) = 0;

    // The device numbers the show's devices carry, ascending, each once. Bounds the
    // device ranges a line may name.
    virtual std::vector<uint32_t> deviceNumbersInUse() = 0;

    // Live selection in the Device Browser; both do nothing while it is closed.
    virtual void selectDevicesByGroup(int groupId) = 0;
    virtual void selectDevicesByNumber(const std::vector<uint32_t>& deviceNumbers) = 0;
};
