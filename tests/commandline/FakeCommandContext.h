/*
 * Answers the command state's questions from plain containers that a test fills beforehand, and
 * records its requests in lists, counters and flags that the test reads afterwards. The two sides
 * are not connected: a request to select, patch or save is only noted and does not change what
 * later lookups find. The open flags and the highlight are the exception, since calls change them
 * and later queries or the test see the result. Nothing is reset between calls, so a test that
 * needs a fresh record uses a new object or clears the fields itself.
 */
#pragma once

#include "commandline/CommandContext.h"

#include <map>
#include <set>

// A show in memory for the command state: groups, looks and cuelists by name and
// number, the device numbers in use, and what the state asked of the console.
struct FakeCommandContext : CommandContext
{
    std::map<juce::String, int> groupsByName; // name -> group id
    // Separate from `groupsByName`: a group that should be found both ways has to be entered in
    // both maps.
    std::map<int, int> libraryGroupsByNumber; // number -> group id
    std::set<juce::String> cueNames, paletteNames, cuelistNames;
    std::set<int> cueNumbers, paletteNumbers, cuelistNumbers;
    std::vector<uint32_t> devicesInUse;

    juce::String prompt;
    std::vector<int> groupSelections;
    std::vector<std::vector<uint32_t>> deviceSelections;

    void setPrompt(const juce::String& text) override { prompt = text; }
    bool showOpen = true;
    bool showIsOpen() override { return showOpen; }
    std::optional<int> findGroupByName(const juce::String& name) override
    {
        const auto it = groupsByName.find(name);
        // The explicit optional gives both branches a common type. A miss is nullopt, so a group
        // whose id is 0 still counts as found.
        return it == groupsByName.end() ? std::nullopt : std::optional<int>(it->second);
    }
    std::optional<int> findGroupByNumber(int number) override
    {
        const auto it = libraryGroupsByNumber.find(number);
        return it == libraryGroupsByNumber.end() ? std::nullopt : std::optional<int>(it->second);
    }
    bool findLookByName(const juce::String& name, bool isPalette) override
    {
        // Names match exactly, including case, and a palette's name is not found among the cues.
        return (isPalette ? paletteNames : cueNames).count(name) != 0;
    }
    bool findLookByNumber(int number, bool isPalette) override
    {
        return (isPalette ? paletteNumbers : cueNumbers).count(number) != 0;
    }
    bool findCuelistByName(const juce::String& name) override { return cuelistNames.count(name) != 0; }
    bool findCuelistByNumber(int number) override { return cuelistNumbers.count(number) != 0; }
    // Counts the queries, so a test can tell how often the state asked for the list.
    int devicesInUseAsked = 0;
    std::vector<uint32_t> deviceNumbersInUse() override
    {
        ++devicesInUseAsked;
        return devicesInUse;
    }
    void selectDevicesByGroup(int groupId) override { groupSelections.push_back(groupId); }
    void selectDevicesByNumber(const std::vector<uint32_t>& numbers) override
    {
        deviceSelections.push_back(numbers);
    }

    // --- Execution: a Device Browser that is open or closed ---
    bool browserOpen = false;
    std::vector<uint32_t> browserSelection;
    bool highlight = false;
    int patchWindowOpens = 0, libraryRefreshes = 0;
    std::vector<TalvoEventKbd> queuedKeys;

    void queueKey(const TalvoEventKbd& key) override { queuedKeys.push_back(key); }
    bool isDeviceBrowserOpen() override { return browserOpen; }
    std::vector<uint32_t> selectedDeviceNumbers() override
    {
        // A closed browser reports no selection, but `browserSelection` is kept and shows again
        // once `browserOpen` is true.
        return browserOpen ? browserSelection : std::vector<uint32_t>{};
    }
    void clearSelectedDevices() override { browserSelection.clear(); }
    void setHighlight(bool on) override { highlight = on; }
    void clearHighlightMode() override { highlight = false; }
    void openPatchWindow() override { ++patchWindowOpens; }
    struct Patched
    {
        int device, universe, channel;
    };
    std::vector<Patched> patched;
    void patchDimmer(int deviceNumber, int universe, int channel) override
    {
        patched.push_back({deviceNumber, universe, channel});
    }
    void libraryChanged() override { ++libraryRefreshes; }

    // --- A programmer and a cuelist editor that record what they were asked ---
    bool programmerOpen = false, cuelistEditorOpen = false;
    // Not owned, and null until a test sets it; handed out whether or not the programmer is open.
    DmxEngineLayer* layer = nullptr;
    std::vector<FixtureProxy*> fixtures;
    std::vector<AttributeProxy*> recorded;
    int programmerRefreshes = 0, cuelistEditorOpens = 0;
    juce::StringArray saved; // "cue 7", "palette \"Warm\"", "cuelist 2", "add cue 5" ...
    // The result given by `startEffect`, `saveNewCuelist` and `addCue` alike; `openProgrammer`
    // ignores it.
    bool answer = true;
    struct Effect
    {
        juce::String script;
        juce::StringArray parameters;
    };
    std::vector<Effect> effects;

    bool openProgrammer() override
    {
        programmerOpen = true;
        return true;
    }
    bool isProgrammerOpen() override { return programmerOpen; }
    DmxEngineLayer* programmerLayer() override { return layer; }
    std::vector<FixtureProxy*> programmerFixtures() override { return fixtures; }
    void programmerAttributesChanged(const std::vector<AttributeProxy*>& attributes) override
    {
        // Appended across calls, so an attribute reported twice appears twice.
        recorded.insert(recorded.end(), attributes.begin(), attributes.end());
    }
    void refreshProgrammer() override { ++programmerRefreshes; }
    static juce::String named(const char* kind, int number, const juce::String& name)
    {
        // Only -1 selects the name: (7, "Warm") gives `cue 7` and drops the name, (-1, "Warm")
        // gives `cue "Warm"`, and 0 counts as a number.
        return juce::String(kind) + " " + (number != -1 ? juce::String(number) : name.quoted());
    }
    void saveNewLook(int number, const juce::String& name, bool isPalette) override
    {
        saved.add(named(isPalette ? "palette" : "cue", number, name));
    }
    bool startEffect(const juce::String& script, const juce::StringArray& parameters) override
    {
        // Recorded before answering, so a refused effect is listed too.
        effects.push_back({script, parameters});
        return answer;
    }
    bool isCuelistEditorOpen() override { return cuelistEditorOpen; }
    void openCuelistEditor() override
    {
        // Counts every request, even when the editor is already open.
        ++cuelistEditorOpens;
        cuelistEditorOpen = true;
    }
    bool saveNewCuelist(int number, const juce::String& name) override
    {
        saved.add(named("cuelist", number, name));
        return answer;
    }
    bool addCue(int number, const juce::String& name) override
    {
        // The "add cue" prefix keeps this apart from the "cue" entries `saveNewLook` puts in the
        // same list.
        saved.add(named("add cue", number, name));
        return answer;
    }
};
