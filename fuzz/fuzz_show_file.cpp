// Opening a show file: the input is the file. It goes through the whole open
// sequence the main window runs (check, version, upgrade with its backup, the
// database open) and the program's own loader brings the system onto it: fixture
// proxies, font sizes, colour scheme, script engine, window snap. At the show's start
// the saved audio and MIDI devices are read as the program reads them; the output
// connections are not opened, so that no run sends on the shared loopback (their
// rows have targets of their own). Every question is answered as a user who upgrades
// and declines the online import would. An open show is then read as playing it
// reads it: each cuelist rendered with its cues, looks, palettes, effects and
// triggers, the show-control cells and snapshots with their triggers, the stage
// plan's stored places given to one icon per patched fixture, and the event mappings
// taken into the event handler.
#include "FuzzSupport.h"

#include "app/EventHandlerMidiInputs.h"
#include "app/ShowLoader.h"
#include "app/ShowSession.h"
#include "base/PromptService.h"
#include "database/CuelistModel.h"
#include "database/ShowControlModel.h"
#include "database/SnapshotModel.h"
#include "database/TalvoDatabase.h"
#include "database/ThingModel.h"
#include "engine/DmxEngine.h"
#include "fixtures/StarterFixtureLibrary.h"
#include "preferences/AudioComponent.h"
#include "remote/RemoteTestSupport.h"
#include "remote/TalvoEventHandler.h"
#include "rendering/CuelistRenderer.h"
#include "rendering/LookRenderer.h"
#include "scripting/PythonEngine.h"
#include "support/FakeSessionOwner.h"
#include "windows/DeviceIcon.h"
#include "windows/PhysicalLayout.h"

namespace
{
// The program's loader and its start's readers of the show's rows; the windows and
// devices the program opens with them are left out. No chooser answers: a missing
// show is not looked for.
class LoadingSessionOwner : public FakeSessionOwner
{
public:
    void loadShowIntoSystem() override { ShowLoader::bringSystemOntoShow(); }
    void dropFixtureProxies() override { FixtureProxyFactory::deleteInstance(); }
    void startShow() override
    {
        AudioComponent::restoreState(devices, AudioComponent::storedState());
        EventHandlerMidiInputs inputs;
        inputs.attach({juce::MidiDeviceInfo("Keys", "hw:1,0,0")}, AudioComponent::storedState(),
                      [](const juce::MidiDeviceInfo&, juce::MidiInputCallback*) { return nullptr; });
    }

private:
    juce::AudioDeviceManager devices;
};

juce::PropertySet settings;
LoadingSessionOwner owner;
std::unique_ptr<ShowSession> session;

juce::File showFile()
{
    return FuzzSupport::tempFolder().getChildFile("shows/Show.omb");
}

// The first few keys of a table: enough to reach every reader without letting a
// show of many rows slow the search down.
std::vector<int> keysOf(const char* table, const char* key, int limit = 8)
{
    // The program's own id reader: a page the file damages ends the list with the
    // database's error, as in the program.
    return TalvoDatabase::getInstance()->getIdList(juce::String("SELECT ") + key + " FROM " + table +
                                                   " ORDER BY " + key + " LIMIT " + juce::String(limit));
}

void decodeTriggers(const std::vector<TriggerModel>& triggers)
{
    for (const auto& t : triggers)
    {
        t.getKeyboardTriggerParam();
        t.getMidiTriggerParam();
        t.getWingTriggerParam();
        t.getTriggerAsText();
    }
}

void readOpenShow()
{
    static DmxEngine engine;
    CuelistRenderer cuelists(&engine);
    for (const int id : keysOf("Cuelists", "CuelistID", 4))
        cuelists.renderCuelist(CuelistModel(id));
    // Looks no cuelist plays, palettes among them.
    LookRenderer looks(&engine);
    for (const int id : keysOf("Looks", "LookID", 4))
        looks.renderLook(LookModel(id));

    for (const int id : keysOf("ShowControls", "ShowControlID", 16))
        decodeTriggers(ShowControlModel(id).getTriggers());
    for (const int id : keysOf("Snapshots", "SnapshotID"))
    {
        SnapshotModel snapshot(id);
        decodeTriggers(snapshot.getTriggers());
        for (const auto& element : snapshot.getElements())
            element.getFloatField("Value");
    }

    // The stage plan's places, as the Device Browser applies them: always on the plan.
    std::vector<std::unique_ptr<DeviceIcon>> icons;
    for (const int id : keysOf("PatchedFixtures", "PatchedFixtureID"))
    {
        icons.push_back(std::make_unique<DeviceIcon>());
        icons.back()->patchedFixtureId = id;
    }
    DeviceIcon::applyStoredRows(icons);
    for (const auto& icon : icons)
        if (std::abs(icon->x) > PhysicalLayout::maxCoordinate ||
            std::abs(icon->y) > PhysicalLayout::maxCoordinate ||
            !juce::isPositiveAndNotGreaterThan(icon->red, 255) || icon->power < 0 || icon->beamWidth < 0)
            FuzzSupport::fail("a stored plan place off the plan", icon->toRecord());

    // The event mappings; OSC stays off so that no run opens a port.
    ThingModel().setIntThing("OscOn", 0);
    FakeTargets targets;
    TalvoEventHandler handler(targets, &engine);
    handler.stopTimer();
    handler.initialise();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    FuzzSupport::answerPrompts([](const PromptRequest& r)
                               { return std::max(0, r.buttons.indexOf(TRANS("No"))); });

    const auto support = FuzzSupport::tempFolder().getChildFile("support");
    support.createDirectory();
    if (!createStarterFixtureLibrary(support.getChildFile("Fixtures.omb")))
        FuzzSupport::fail("no fixture library", support.getFullPathName());

    // The loader starts the script engine with the first show; once, here, its start
    // is not counted against an input.
    PythonEngine::getInstance();
    session = std::make_unique<ShowSession>(owner, settings, support);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A fresh folder each run: the upgrade leaves backups and journals beside the show.
    const auto folder = showFile().getParentDirectory();
    folder.deleteRecursively();
    folder.createDirectory();
    if (!showFile().replaceWithData(data, size))
        FuzzSupport::fail("input not written", showFile().getFullPathName());

    session->doFileOpen(showFile());
    if (TalvoDatabase::getInstance()->isOpen)
        readOpenShow();
    session->closeAllDocuments();
    takePendingConsoleText();
    return 0;
}
