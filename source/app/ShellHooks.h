#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// What the application shell calls in the subsystems it does not own (show database,
// engine, script engine, event handler, wings, audio, OSC). Each subsystem installs
// its entries when it is linked in; an empty entry means that part does not exist
// yet and the shell skips it.
struct ShellHooks
{
    // The show database's open flag.
    std::function<bool()> isShowOpen;
    // The number of layers the DMX engine plays.
    std::function<int()> engineLayerCount;
    // The programmer panel's save question; false keeps the programmer open.
    std::function<bool()> programmerSaveChanges;

    // Show files: open one (true when opened) and close the open show's documents.
    std::function<bool(const juce::File&)> openShow;
    std::function<void()> closeAllDocuments;

    // Creates the wing driver when there is none and asks it to poll for wings.
    std::function<void()> startWingDriver;

    // The main window's shutdown order, each step when its object exists.
    std::function<void(int timeoutMs)> stopEngineThread;
    std::function<void()> freeDeviceIcons;
    std::function<void()> deleteHighlightLayer;
    std::function<void()> deletePythonEngine;
    std::function<void()> deleteDmxEngine;
    std::function<void()> deleteEventHandler;
    std::function<void()> deleteWingDriver;
    std::function<void()> deleteShowDatabase;
    std::function<void()> deleteFixtureProxyFactory;
    std::function<void()> deleteAudioEngine;
    std::function<void()> deleteOscSender;
};

ShellHooks& shellHooks();

// Convenience readers with the "nothing there" answers.
bool shellShowIsOpen();
int shellEngineLayerCount();
