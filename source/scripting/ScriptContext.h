#pragma once

#include "database/EffectModel.h"
#include "scripting/PythonEngine.h"

class DmxEngineLayer;

// Puts a script context in force on the script engine for as long as it lives: scripts
// run through it write into `layer` (null: nowhere), for the group and tweak its calls
// name, and declare their parameters into it. It begins empty (nothing loaded) and,
// when it ends, puts back the context it replaced, on every way out. A caller that
// owns a layer ends its context before the layer, so the engine never names a layer
// that is gone.
//
// Contexts nest; one that ends before a later one still in force hands its saved
// context down to that one, so they may end in any order. The calls that run scripts
// act only while this is the innermost context (they do nothing otherwise).
class ScriptContext
{
public:
    ScriptContext(PythonEngine& engine, DmxEngineLayer* layer);
    ~ScriptContext();

    // Null once the engine is gone (the context then does nothing).
    PythonEngine* getEngine() const;
    DmxEngineLayer* getLayer() const { return layer; }

    // Phase one: declares the script's parameters for a group; returns when done. False
    // when the engine refused the name (not a file inside the Macros folder): nothing
    // is loaded then, as for a missing script.
    bool loadScript(int tweakId, const juce::String& scriptName, int groupId);
    // Queues phase one without waiting.
    void runScriptPhaseOne(const juce::String& scriptName);
    // Phase two: runs the loaded script with one value text per parameter; returns when
    // done. A non-empty filter keeps the script's writes to those device numbers.
    void runScript(int tweakId, const juce::StringArray& paramValues, int groupId,
                   const std::vector<unsigned>& deviceFilter);
    void unloadScript();

    // The loaded script's declaration has not completed (it never called
    // QueryParamsComplete, failed, or was stopped).
    bool isQueryFlagSet() const;
    // This context's parameters, in declaration order; hold pythonCritSect while using them.
    std::vector<PythonParam*> getParams() const;
    // The parameters as the show stores them (TweakModel::setEffectParams).
    std::vector<EffectParamText> getParamTexts() const;

private:
    friend class PythonEngine;

    // This context's state, with pythonCritSect held: in the engine while this is the
    // innermost context, else saved by the context made next after it; null once the
    // engine is gone.
    ScriptState* own() const;
    bool isInnermost() const;

    PythonEngine* engine;
    DmxEngineLayer* const layer;
    // The context in force before this one, and its state.
    ScriptContext* outer = nullptr;
    ScriptState saved;

    JUCE_DECLARE_NON_COPYABLE(ScriptContext)
};
