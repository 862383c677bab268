/*
 * Stacks script states on one engine. The newest context's state lives in the engine itself, and
 * each context stores the state it displaced, so an older context finds its own in the `saved` of
 * the one made after it. The constructor and destructor move states along this chain under
 * pythonCritSect, and the `outer` pointers link it from newest to oldest.
 */
#include "scripting/ScriptContext.h"

ScriptContext::ScriptContext(PythonEngine& e, DmxEngineLayer* targetLayer) : engine(&e), layer(targetLayer)
{
    const juce::ScopedLock sl(pythonCritSect);
    saved = std::move(engine->state);
    engine->state = {};
    engine->state.layer = layer;
    outer = engine->innermost;
    engine->innermost = this;
}

ScriptContext::~ScriptContext()
{
    const juce::ScopedLock sl(pythonCritSect);
    if (engine == nullptr)
        return;
    if (engine->innermost == this)
    {
        engine->state = std::move(saved);
        engine->innermost = outer;
        return;
    }
    // With A, B and C nested and B ending first, C.saved holds B's state. It is overwritten with
    // B.saved, which is A's state, and C.outer becomes A, so C later restores A.
    for (auto* later = engine->innermost; later != nullptr; later = later->outer)
        if (later->outer == this)
        {
            later->saved = std::move(saved);
            later->outer = outer;
            return;
        }
}

PythonEngine* ScriptContext::getEngine() const
{
    const juce::ScopedLock sl(pythonCritSect);
    return engine;
}

bool ScriptContext::isInnermost() const
{
    const juce::ScopedLock sl(pythonCritSect);
    return engine != nullptr && engine->innermost == this;
}

ScriptState* ScriptContext::own() const
{
    if (engine == nullptr)
        return nullptr;
    if (engine->innermost == this)
        return &engine->state;
    for (auto* later = engine->innermost; later != nullptr; later = later->outer)
        if (later->outer == this)
            return &later->saved;
    return nullptr;
}

bool ScriptContext::loadScript(int tweakId, const juce::String& scriptName, int groupId)
{
    // The lock is released again before the call below, which waits for the runner and must not
    // hold it. This check also covers an engine that is gone.
    if (!isInnermost())
        return false;
    return engine->loadScript(tweakId, scriptName, groupId);
}

void ScriptContext::runScriptPhaseOne(const juce::String& scriptName)
{
    // Held across check and call, which is possible because this path only queues and does not
    // wait.
    const juce::ScopedLock sl(pythonCritSect);
    if (!isInnermost())
        return;
    engine->runScriptPhaseOne(scriptName);
}

void ScriptContext::runScript(int tweakId, const juce::StringArray& paramValues, int groupId,
                              const std::vector<unsigned>& deviceFilter)
{
    if (!isInnermost())
        return;
    engine->runScript(tweakId, paramValues, groupId, deviceFilter);
}

// Works on an outer context too, as own() finds its saved state.
void ScriptContext::unloadScript()
{
    const juce::ScopedLock sl(pythonCritSect);
    if (auto* state = own())
    {
        state->scriptName.clear();
        state->scriptPath.clear();
        state->params.clear();
    }
}

bool ScriptContext::isQueryFlagSet() const
{
    const juce::ScopedLock sl(pythonCritSect);
    const auto* state = own();
    return state != nullptr && state->queryFlag;
}

// The pointers stay owned by the state; unloading or a new phase one destroys the parameters
// behind them.
std::vector<PythonParam*> ScriptContext::getParams() const
{
    const juce::ScopedLock sl(pythonCritSect);
    std::vector<PythonParam*> params;
    if (const auto* state = own())
        for (auto& p : state->params)
            params.push_back(p.get());
    return params;
}

// Returns copies, which stay valid without the lock and after the context ends.
std::vector<EffectParamText> ScriptContext::getParamTexts() const
{
    const juce::ScopedLock sl(pythonCritSect);
    std::vector<EffectParamText> texts;
    if (const auto* state = own())
        for (const auto& p : state->params)
            texts.push_back({p->name, p->getValue()});
    return texts;
}
