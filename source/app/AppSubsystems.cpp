#include "app/AppSubsystems.h"

#include "app/AppGlobals.h"
#include "app/EventHandlerKeyListener.h"
#include "app/EventHandlerMidiInputs.h"
#include "app/LibraryWindowLinks.h"
#include "app/MainWindow.h"
#include "app/ProgramRemoteTargets.h"
#include "app/ShowControlMidiEcho.h"
#include "app/ShowControlRefresh.h"
#include "app/ShowFileCommands.h"
#include "app/ShowSession.h"
#include "base/TermMsg.h"
#include "cuelists/CuelistWindow.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "engine/ExistingDmxEngine.h"
#include "fixtures/FixtureProxyFactory.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "remote/OscSend.h"
#include "remote/TalvoEventHandler.h"
#include "remote/WingComms.h"
#include "scripting/PythonEngine.h"
#include "showcontrol/ShowControlWindow.h"
#include "windows/DevicesWindow.h"
#include "windows/DmxMonitor.h"
#include "windows/LibraryWindow.h"
#include "windows/PatchWindow.h"

AppSubsystems::AppSubsystems()
    : showControlRefresh(std::make_unique<ShowControlRefresh>()),
      midiEcho(std::make_unique<ShowControlMidiEcho>())
{
    ProgrammerPanel::setSavedLookListener(showControlRefresh.get());
}

AppSubsystems::~AppSubsystems()
{
    ProgrammerPanel::setSavedLookListener(nullptr);
}

bool AppSubsystems::showIsOpen()
{
    auto* db = TalvoDatabase::getInstanceWithoutCreating();
    return db != nullptr && db->isOpen;
}

int AppSubsystems::engineLayerCount()
{
    // An open show has its engine running; without one there is nothing to ask.
    if (!showIsOpen())
        return 0;
    return static_cast<int>(DmxEngine::instance()->getLayers().size());
}

bool AppSubsystems::openShow(const juce::File& show)
{
    if (auto* session = ShowFileCommands::session())
        return session->doFileOpen(show);
    TermMsg("[Show] " + juce::translate("Opening show files is not available yet: ") +
            show.getFullPathName());
    return false;
}

void AppSubsystems::closeAllDocuments()
{
    if (auto* session = ShowFileCommands::session())
        session->closeAllDocuments();
}

bool AppSubsystems::hasWindow(int slot)
{
    return slot == MainWindow::monitorSlot || slot == MainWindow::librarySlot ||
           slot == MainWindow::patchSlot || slot == MainWindow::devicesSlot ||
           slot == MainWindow::cuelistSlot || slot == MainWindow::programmerSlot ||
           slot == MainWindow::showControlSlot;
}

SnapWindow* AppSubsystems::createWindow(int slot)
{
    if (slot == MainWindow::monitorSlot)
        return new DmxMonitor(DmxEngine::instance());
    if (libraryLinks == nullptr && (slot == MainWindow::librarySlot || slot == MainWindow::cuelistSlot))
        libraryLinks = std::make_unique<LibraryWindowLinks>();
    if (slot == MainWindow::librarySlot)
        return new LibraryWindow(libraryLinks.get());
    if (slot == MainWindow::cuelistSlot)
    {
        auto* editor = new CuelistWindow(-1, DmxEngine::instance(), libraryLinks.get());
        editor->getTable().setSavedListener(showControlRefresh.get());
        return editor;
    }
    if (slot == MainWindow::patchSlot)
        return new PatchWindow();
    if (slot == MainWindow::devicesSlot)
    {
        auto* devices = new DevicesWindow();
        // A programmer left open while the browser was closed hears the new one's
        // selection from now on; it kept the devices of the old one until then.
        if (auto* programmer = ProgrammerWindow::current())
            programmer->getPanel().becomeCurrentProgrammer();
        return devices;
    }
    if (slot == MainWindow::programmerSlot)
        return new ProgrammerWindow(-1);
    if (slot == MainWindow::showControlSlot)
    {
        // The echo's output is set before the cells send their first echoes.
        return new ShowControlWindow(nullptr, nullptr, midiEcho.get());
    }
    return nullptr;
}

void AppSubsystems::stopEngineThread(int timeoutMs)
{
    // At quit the show is closed already, but the engine it started still runs.
    if (auto* engine = existingDmxEngine())
        engine->stopThread(timeoutMs);
}

void AppSubsystems::deleteScriptEngine()
{
    PythonEngine::deleteInstance();
}

void AppSubsystems::deleteDmxEngine()
{
    DevicesWindow::deleteHighlightLayer(); // a layer of the engine
    DmxEngine::deleteInstance();           // stops its thread first
}

void AppSubsystems::createEventHandler()
{
    if (talvoEventHandler != nullptr)
        return;
    remoteTargets = std::make_unique<ProgramRemoteTargets>();
    talvoEventHandler = new TalvoEventHandler(*remoteTargets);
    EventObserverRegistry::install(talvoEventHandler);
    DmxEngine::setProgramUsbInputSink(talvoEventHandler); // the USB interfaces' MIDI and footswitches
    eventHandlerMidiInputs = new EventHandlerMidiInputs();
    keyListener = std::make_unique<EventHandlerKeyListener>([] { MainWindow::doResetWindows(); });
    SnapWindow::setKeyListener(keyListener.get());
}

void AppSubsystems::startWingDriver()
{
    if (talvoEventHandler == nullptr)
        return;
    if (wingComms == nullptr)
    {
        wingComms = std::make_unique<WingComms>(*talvoEventHandler);
        wingComms->start();
        ProgrammerPanel::setWingDriver(wingComms.get());
    }
    wingComms->requestPoll();
}

void AppSubsystems::deleteWingDriver()
{
    ProgrammerPanel::setWingDriver(nullptr);
    wingComms.reset(); // stops its thread
}

void AppSubsystems::deleteEventHandler()
{
    // Nothing may hand it input once it is gone: the MIDI inputs close first.
    delete std::exchange(eventHandlerMidiInputs, nullptr);
    SnapWindow::setKeyListener(nullptr);
    keyListener.reset();
    DmxEngine::setProgramUsbInputSink(nullptr);
    // Its destructor takes it out of the layers' registry.
    delete std::exchange(talvoEventHandler, nullptr);
    remoteTargets.reset();
}

void AppSubsystems::deleteShowDatabase()
{
    TalvoDatabase::deleteInstance();
}

void AppSubsystems::deleteFixtureProxies()
{
    // The engine is gone by now; the factory must not bring it back to lower its flag.
    FixtureProxyFactory::deleteInstance(false);
}

void AppSubsystems::deleteAudioDevices()
{
    ShowFileCommands::deleteAudioDevices();
}

void AppSubsystems::deleteOscSender()
{
    OscSend::deleteInstance();
}
