#pragma once

#include "base/TermMsg.h"
#include "scripting/PythonEngine.h"
#include "support/TestSupport.h"

#include <juce_core/juce_core.h>

// A temporary Macros folder with an engine running on it. Scripts are written into the
// folder by name ("/Name.py") and their console output is collected.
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
        engine = std::make_unique<PythonEngine>(macros);
        return *engine;
    }

    // Runs phase one of a script written from the text; returns what it logged.
    juce::String declare(const juce::String& text, const juce::String& name = "/Test.py")
    {
        write(name, text);
        takePendingConsoleText();
        engine->loadScript(0, name, 0, nullptr);
        return takePendingConsoleText();
    }

    juce::File root;
    juce::File macros;
    std::unique_ptr<PythonEngine> engine;
};
