#pragma once

#include "commandline/CommandContext.h"
#include "commandline/CommandState.h"

#include <juce_core/juce_core.h>

#include <memory>

class DmxEngine;
class DmxEngineLayer;

// Carries out a line entered on the command line: parses it once more and acts on
// what the parse state holds. Levels are written into an engine layer of the
// command line's own, which stands in for the programmer's layer until there is a
// programmer; commands that need the programmer itself say they are not available.
class CommandExecution
{
public:
    // Fixtures are looked up in the open show's proxies at each command.
    CommandExecution(CommandContext& context, CommandState& state, DmxEngine& engine,
                     juce::File macrosFolder);
    ~CommandExecution();

    // True when the command was carried out.
    bool execute(const juce::String& line);

    // The layer levels are written into; null until the first level command.
    DmxEngineLayer* getLevelLayer() const { return levelLayer.get(); }
    // Takes the layer out of the engine and drops it (the show closes, or the
    // engine is about to go).
    void releaseLevelLayer();

    // The effect script a typed name names: "<name>.py" in the Macros folder or one
    // of its subfolders. The name must be a plain file name (no path, no wildcard);
    // otherwise, or when there is no such file, the result is a nonexistent file and
    // `error` says why.
    static juce::File findEffectScript(const juce::File& macrosFolder, const juce::String& name,
                                       juce::String& error);

private:
    bool carryOut(const juce::String& line);
    bool setLevels();
    bool record();
    bool recordGroup(const juce::String& name, int number);
    bool startEffect();
    bool parkOrUnpark();
    bool patch();
    bool needsProgrammer(const char* what);
    DmxEngineLayer& layer();

    CommandContext& context;
    CommandState& state;
    DmxEngine& engine;
    juce::File macrosFolder;
    std::unique_ptr<DmxEngineLayer> levelLayer;
};
