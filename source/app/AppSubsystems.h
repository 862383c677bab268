#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class EventHandlerKeyListener;
class LibraryWindowLinks;
class ProgramRemoteTargets;
class ShowControlMidiEcho;
class ShowControlRefresh;
class WingComms;
class SnapWindow;

// What the shell drives: the show session, the DMX engine, the script engine, the
// fixture proxies and the show windows. The application object owns one and the
// main window calls it directly; every step goes straight to its subsystem. Tests
// stand in for some of them with a subclass.
class AppSubsystems
{
public:
    AppSubsystems();
    virtual ~AppSubsystems();

    virtual bool showIsOpen();
    // The layers the DMX engine plays; 0 while no show is open.
    virtual int engineLayerCount();

    // Every way of opening a show ends in the show session; false when not opened.
    virtual bool openShow(const juce::File& show);
    virtual void closeAllDocuments();

    // The window of a main-window slot (MainWindow::Slot). Windows not built yet
    // have none: their button stays present but off.
    virtual bool hasWindow(int slot);
    virtual SnapWindow* createWindow(int slot);

    // The event handler (talvoEventHandler), made before the main window; engine
    // layers sign up with it from then on, and every window made after it passes its
    // keys to it.
    virtual void createEventHandler();
    // The control-wing driver, delivering to the event handler: made and started
    // once, and on every call it forgets the wings it knew and polls for them again.
    virtual void startWingDriver();

    // The shutdown steps around the windows, in the main window's order.
    virtual void stopEngineThread(int timeoutMs);
    virtual void deleteScriptEngine();
    virtual void deleteDmxEngine();
    // The wing driver goes before the event handler it delivers to.
    virtual void deleteWingDriver();
    virtual void deleteEventHandler();
    virtual void deleteShowDatabase();
    virtual void deleteFixtureProxies();
    // The program's audio and MIDI device manager, then the OSC output.
    virtual void deleteAudioDevices();
    virtual void deleteOscSender();

private:
    std::unique_ptr<ProgramRemoteTargets> remoteTargets;
    std::unique_ptr<WingComms> wingComms;
    std::unique_ptr<EventHandlerKeyListener> keyListener;
    // Outlives every library window: the main window deletes them first.
    std::unique_ptr<LibraryWindowLinks> libraryLinks;
    // What the programmer and the cuelist editor saved reaches the show control.
    std::unique_ptr<ShowControlRefresh> showControlRefresh;
    // Outlives the show-control windows that echo MIDI through it.
    std::unique_ptr<ShowControlMidiEcho> midiEcho;
};
