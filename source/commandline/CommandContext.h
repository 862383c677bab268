#pragma once

#include "base/TalvoEvent.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

class AttributeProxy;
class DmxEngineLayer;
class FixtureProxy;

// What the command line needs of the program: the console, the show and the Device
// Browser while a line is parsed, and the windows a command works through when it
// is executed. The program implements it; tests use a fake.
class CommandContext
{
public:
    virtual ~CommandContext() = default;

    // Shows the prompt that tells the operator what to type next (already translated).
    virtual void setPrompt(const juce::String& text) = 0;

    // Whether a show is open: without one no command acts.
    virtual bool showIsOpen() = 0;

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

    // --- Execution ---

    // Offers a key to the event handler's keyboard queue; it comes back to the input
    // line through the handler's observers (or at once when there is no handler).
    virtual void queueKey(const TalvoEventKbd& key) = 0;

    virtual bool isDeviceBrowserOpen() = 0;
    // The Device Browser's current tab, in order; empty while it is closed.
    virtual std::vector<uint32_t> selectedDeviceNumbers() = 0;
    virtual void clearSelectedDevices() = 0;
    // Turns the highlight of the selected devices on or off at once.
    virtual void setHighlight(bool on) = 0;
    // Clears the highlight flag without refreshing the output.
    virtual void clearHighlightMode() = 0;

    // Opens the patch window when it is closed (brought to the front).
    virtual void openPatchWindow() = 0;
    // One generic dimmer; universe and channel from 0. No transaction of its own.
    virtual void patchDimmer(int deviceNumber, int universe, int channel) = 0;
    // A library group was created: the library window shows it.
    virtual void libraryChanged() = 0;

    // --- The programmer, which levels, recorded cues and palettes and effects go
    // through ---

    // Opens the programmer on new contents when it is closed; false when it stays
    // closed, refused with a box that said why.
    virtual bool openProgrammer() = 0;
    virtual bool isProgrammerOpen() = 0;
    // The programmer's layer; null while there is none.
    virtual DmxEngineLayer* programmerLayer() = 0;
    // The fixtures the programmer edits (the Device Browser's selection), in order.
    virtual std::vector<FixtureProxy*> programmerFixtures() = 0;
    // Records the attributes' layer values in the edited look (one tweak for the
    // selection); callers wrap it in a transaction.
    virtual void programmerAttributesChanged(const std::vector<AttributeProxy*>& attributes) = 0;
    // Every attribute editor re-reads the layer, then the recorder is rebuilt.
    virtual void refreshProgrammer() = 0;
    // The programmer's contents become a new cue or palette: by number ("Cue 7"),
    // or by name when the number is -1. The programmer goes on with the new look.
    virtual void saveNewLook(int number, const juce::String& name, bool isPalette) = 0;
    // A new effect in the programmer's look for the selection: the script (path
    // relative to the scripts folder, starting with "/") declares its parameters,
    // their controls appear, the typed values run it and are stored.
    virtual bool startEffect(const juce::String& scriptPath, const juce::StringArray& parameterTexts) = 0;

    // --- The cuelist editor ---

    virtual bool isCuelistEditorOpen() = 0;
    // Opens the editor on a new cuelist when it is closed.
    virtual void openCuelistEditor() = 0;
    // The edited cuelist saved as a new one, by number or (number -1) by name.
    virtual bool saveNewCuelist(int number, const juce::String& name) = 0;
    // Appends a stored cue, by number or (number -1) by name, to the edited cuelist.
    virtual bool addCue(int number, const juce::String& name) = 0;
};
