#pragma once

#include "commandline/CommandContext.h"
#include "commandline/CommandState.h"

#include <juce_core/juce_core.h>

class DmxEngine;

// Carries out a line entered on the command line: parses it once more and acts on
// what the parse state holds. Levels, cues, palettes and effects go through the
// programmer, cuelists and added cues through the cuelist editor.
class CommandExecution
{
public:
    // Fixtures are looked up in the open show's proxies at each command.
    CommandExecution(CommandContext& context, CommandState& state, DmxEngine& engine,
                     juce::File macrosFolder);

    // True when the command was carried out.
    bool execute(const juce::String& line);

    // Without an open show a line is refused (a non-empty one with a box): true then.
    // Needs no engine, so a refused line starts none.
    static bool refuseWithoutShow(CommandContext& context, const juce::String& line);

    // The effect script a typed name names: "<name>.py" in the Macros folder or one
    // of its subfolders. The name must be a plain file name (no path, no wildcard);
    // otherwise, or when there is no such file, the result is a nonexistent file and
    // `error` says why.
    static juce::File findEffectScript(const juce::File& macrosFolder, const juce::String& name,
                                       juce::String& error);

    // A device list or a group and nothing else (its last device may still be
    // coming): a selection waiting for a command.
    static bool isSelectionOnly(const juce::String& line);

private:
    // Logged with a beep, or shown in a box; either way the line has said why it failed.
    void logError(const juce::String& text);
    void showError(const juce::String& text);
    bool carryOut(const juce::String& line);
    bool setLevels();
    // The programmer stayed closed and its box said why: the line did nothing.
    bool refusedProgrammer();
    bool record();
    bool recordGroup(const juce::String& name, int number);
    bool startEffect();
    bool parkOrUnpark();
    bool patch();
    bool addCue();

    CommandContext& context;
    CommandState& state;
    DmxEngine& engine;
    juce::File macrosFolder;
    bool reported = false; // the line being carried out has said why it failed
};
