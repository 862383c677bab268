#pragma once

#include "commandline/CommandContext.h"

#include <optional>

// The command line over the open show and the program's windows: the Device
// Browser, the patch and library windows, the event handler's key queue.
class ProgramCommandContext : public CommandContext
{
public:
    void setPrompt(const juce::String& text) override;
    bool showIsOpen() override;

    std::optional<int> findGroupByName(const juce::String& name) override;
    std::optional<int> findGroupByNumber(int number) override;
    bool findLookByName(const juce::String& name, bool isPalette) override;
    bool findLookByNumber(int number, bool isPalette) override;
    bool findCuelistByName(const juce::String& name) override;
    bool findCuelistByNumber(int number) override;
    std::vector<uint32_t> deviceNumbersInUse() override;

    void selectDevicesByGroup(int groupId) override;
    void selectDevicesByNumber(const std::vector<uint32_t>& deviceNumbers) override;

    void queueKey(const TalvoEventKbd& key) override;
    bool isDeviceBrowserOpen() override;
    std::vector<uint32_t> selectedDeviceNumbers() override;
    void clearSelectedDevices() override;
    void setHighlight(bool on) override;
    void clearHighlightMode() override;
    void openPatchWindow() override;
    void patchDimmer(int deviceNumber, int universe, int channel) override;
    void libraryChanged() override;

    bool openProgrammer() override;
    bool isProgrammerOpen() override;
    DmxEngineLayer* programmerLayer() override;
    std::vector<FixtureProxy*> programmerFixtures() override;
    void programmerAttributesChanged(const std::vector<AttributeProxy*>& attributes) override;
    void refreshProgrammer() override;
    void saveNewLook(int number, const juce::String& name, bool isPalette) override;
    bool startEffect(const juce::String& scriptPath, const juce::StringArray& parameterTexts) override;

    bool isCuelistEditorOpen() override;
    void openCuelistEditor() override;
    bool saveNewCuelist(int number, const juce::String& name) override;
    bool addCue(int number, const juce::String& name) override;

private:
    // The tweak the attributes went into, for the refresh that follows them in the
    // same line: looking it up again reads the selection's group once more.
    std::optional<int> storedTweakId;
};
