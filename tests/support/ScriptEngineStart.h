#pragma once

#include "scripting/PythonEngine.h"

#include <juce_core/juce_core.h>

// The script engine logs "[Python engine] Started!" from its own thread once its
// interpreter is ready: on a loaded machine that can come after a test's next action,
// among the console lines the test reads as that action's. A test whose program has
// an engine (opening a show or the programmer makes one) waits for its start before it
// reads the console; false when it never came (an interpreter that could not start),
// after which the same engine is not waited for again.
inline bool scriptEngineHasStarted(const PythonEngine* engine = pythonEngine, int timeoutMs = 60000)
{
    static const PythonEngine* givenUpOn = nullptr;
    if (engine == nullptr || engine->hasStarted())
        return true;
    if (engine == givenUpOn)
        return false;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (!engine->hasStarted())
    {
        if (juce::Time::getMillisecondCounter() >= end)
        {
            givenUpOn = engine;
            return false;
        }
        juce::Thread::sleep(2);
    }
    return true;
}
