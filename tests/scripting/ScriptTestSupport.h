#pragma once

#include "base/TermMsg.h"
#include "scripting/PythonEngine.h"
#include "scripting/ScriptContext.h"
#include "support/TestSupport.h"

#include <juce_core/juce_core.h>

#include <utility>

// Parameter texts as "name=value", for comparing.
inline juce::StringArray asTexts(const std::vector<EffectParamText>& params)
{
    juce::StringArray texts;
    for (const auto& p : params)
        texts.add(p.name + "=" + p.value);
    return texts;
}

// A temporary Macros folder with an engine running on it, and a context without a layer
// in force. Scripts are written into the folder by name ("/Name.py") and their console
// output is collected.
class ScriptTestFolder
{
public:
    ScriptTestFolder() : root(uniqueTempFolder("ombra-macros"))
    {
        macros = root.getChildFile("Macros");
        macros.getChildFile("System").createDirectory();
        macros.getChildFile("Python").createDirectory();
    }

    ~ScriptTestFolder()
    {
        context.reset();
        engine.reset();
        root.deleteRecursively();
    }

    void write(const juce::String& name, const juce::String& text)
    {
        const juce::File file = macros.getChildFile(name.trimCharactersAtStart("/"));
        file.getParentDirectory().createDirectory();
        file.replaceWithText(text);
    }

    PythonEngine& start()
    {
        takePendingConsoleText();
        context.reset();
        engine = std::make_unique<PythonEngine>(macros);
        context = std::make_unique<ScriptContext>(*engine, nullptr);
        startTextPending = true;
        return *engine;
    }

    // Runs phase one of a script written from the text; returns what it logged. The
    // first script after start() also returns what the engine said as it started,
    // which its thread may say before this script is queued or after.
    juce::String declare(const juce::String& text, const juce::String& name = "/Test.py")
    {
        write(name, text);
        juce::String log = takePendingConsoleText();
        if (!std::exchange(startTextPending, false))
            log.clear();
        context->loadScript(0, name, 0);
        return log + takePendingConsoleText();
    }

    std::vector<PythonParam*> params() const { return context->getParams(); }

    juce::File root;
    juce::File macros;
    std::unique_ptr<PythonEngine> engine;
    std::unique_ptr<ScriptContext> context;

private:
    bool startTextPending = false;
};
