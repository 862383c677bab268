#pragma once

#include "scripting/PythonParam.h"
#include "scripting/ScriptDevice.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

class DmxEngineLayer;

// What a script runs with: the loaded script and the parameters it declared, the group
// and tweak it works for and the layer its writes go to. The script engine keeps the
// one in force; only a ScriptContext puts another in force, and it puts the old one
// back when it ends. Guarded by pythonCritSect.
struct ScriptState
{
    // The loaded script below the Macros folder ("/Name.py"), and its resolved file.
    juce::String scriptName;
    juce::String scriptPath;
    // Declared by the last phase one, in declaration order.
    std::vector<std::unique_ptr<PythonParam>> params;
    // Set when phase one is queued, cleared by the script's QueryParamsComplete().
    bool queryFlag = false;
    int groupId = 0;
    // The tweak the caller runs the script for; stored, never read.
    int scriptValue = 0;

    // Not owned; null sends the writes nowhere.
    DmxEngineLayer* layer = nullptr;
    // One entry per device of the group in group order; null where the device has no fixture.
    std::vector<std::shared_ptr<ScriptDevice>> devices;
    // When not empty, the devices whose numbers are not in it are left untouched.
    std::vector<unsigned> deviceFilter;
};
