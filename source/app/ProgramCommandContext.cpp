/*
 * Carries command-line requests out on the open show and on the program's windows. Targets are
 * looked up at the moment of the call, since a window may open or close between two commands, and
 * a request whose window is closed mostly does nothing or returns an empty answer. Group, look and
 * cuelist searches first check that a show is open. Attribute changes work in two steps that share
 * storedTweakId: programmerAttributesChanged leaves the id there and refreshProgrammer uses it up.
 */
#include "app/ProgramCommandContext.h"

#include <utility>

#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "commandline/CliPanel.h"
#include "cuelists/CuelistWindow.h"
#include "database/CuelistModel.h"
#include "database/GroupModel.h"
#include "database/LookModel.h"
#include "database/TalvoDatabase.h"
#include "database/TweakModel.h"
#include "programmer/AttributePanel.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "programmer/RecorderComponent.h"
#include "remote/TalvoEventHandler.h"
#include "scripting/ScriptContext.h"
#include "windows/DevicesWindow.h"
#include "windows/LibraryPanel.h"
#include "windows/LibraryTree.h"
#include "windows/LibraryWindow.h"
#include "windows/PatchWindow.h"

namespace
{
bool showIsOpen()
{
    // Asking must not create the database as a side effect, so a missing instance simply counts as
    // no open show.
    auto* db = TalvoDatabase::getInstanceWithoutCreating();
    return db != nullptr && db->isOpen;
}

DevicesWindow* browser()
{
    return DevicesWindow::current();
}
} // namespace

void ProgramCommandContext::setPrompt(const juce::String& text)
{
    if (cliPanelPtr != nullptr)
        cliPanelPtr->setPrompt(text);
}

bool ProgramCommandContext::showIsOpen()
{
    // The leading colons pick the file's own helper; without them the method would call itself
    // without end.
    return ::showIsOpen();
}

std::optional<int> ProgramCommandContext::findGroupByName(const juce::String& name)
{
    // The search fills this model in, so its id means something only after the search has returned
    // true.
    GroupModel group;
    if (!showIsOpen() || !group.findGroupByName(name))
        return std::nullopt;
    return group.id;
}

std::optional<int> ProgramCommandContext::findGroupByNumber(int number)
{
    GroupModel group;
    if (!showIsOpen() || !group.findGroupByNumber(number))
        return std::nullopt;
    return group.id;
}

bool ProgramCommandContext::findLookByName(const juce::String& name, bool isPalette)
{
    return showIsOpen() && LookModel().findLookByName(name, isPalette);
}

bool ProgramCommandContext::findLookByNumber(int number, bool isPalette)
{
    return showIsOpen() && LookModel().findLookByNumber(number, isPalette);
}

bool ProgramCommandContext::findCuelistByName(const juce::String& name)
{
    return showIsOpen() && CuelistModel().findCuelistByName(name);
}

bool ProgramCommandContext::findCuelistByNumber(int number)
{
    return showIsOpen() && CuelistModel().findCuelistByNumber(number);
}

std::vector<uint32_t> ProgramCommandContext::deviceNumbersInUse()
{
    if (!showIsOpen())
        return {};
    std::vector<uint32_t> numbers;
    // DISTINCT gives a device once however many rows it has: rows for devices 5, 2 and 5 come back
    // as 2, 5.
    for (const int n :
         TalvoDatabase::getInstance()->getIdList("SELECT DISTINCT DeviceNumber FROM PatchedFixtures ORDER BY "
                                                 "DeviceNumber"))
        numbers.push_back(static_cast<uint32_t>(n));
    return numbers;
}

void ProgramCommandContext::selectDevicesByGroup(int groupId)
{
    if (auto* devices = browser())
        devices->selectDevicesByGroup(groupId);
}

void ProgramCommandContext::selectDevicesByNumber(const std::vector<uint32_t>& deviceNumbers)
{
    if (auto* devices = browser())
        devices->selectDevicesByNumber(std::vector<unsigned>(deviceNumbers.begin(), deviceNumbers.end()),
                                       false);
}

void ProgramCommandContext::queueKey(const TalvoEventKbd& key)
{
    // With an event handler the key waits its turn in the queue; without one the command line
    // handles it before this call returns.
    if (talvoEventHandler != nullptr)
        talvoEventHandler->queueKeyEvent(key);
    else if (cliPanelPtr != nullptr)
    {
        // The key arrives const, so the command line is given a copy of its own.
        TalvoEventKbd event(key);
        cliPanelPtr->cmdText.handleEvent(&event);
    }
}

bool ProgramCommandContext::isDeviceBrowserOpen()
{
    return browser() != nullptr;
}

std::vector<uint32_t> ProgramCommandContext::selectedDeviceNumbers()
{
    if (auto* devices = browser())
    {
        const auto numbers = devices->getSelectedDeviceNumbers();
        return {numbers.begin(), numbers.end()};
    }
    return {};
}

void ProgramCommandContext::clearSelectedDevices()
{
    if (auto* devices = browser())
        devices->clearSelectedDevices(false);
}

void ProgramCommandContext::setHighlight(bool on)
{
    // The mode is set first because highlightSelectedDevices takes no argument that would tell it
    // the new state.
    DevicesWindow::highlightMode = on;
    DevicesWindow::highlightSelectedDevices();
}

void ProgramCommandContext::clearHighlightMode()
{
    // Only the flag changes here; unlike setHighlight(false), nothing is applied to the selected
    // devices.
    DevicesWindow::highlightMode = false;
}

void ProgramCommandContext::openPatchWindow()
{
    // A patch window that is already open stays where it is: it is neither raised nor given the
    // focus.
    if (patchWindow != nullptr || mainWindow == nullptr)
        return;
    mainWindow->openPatchWindowForCommand();
}

void ProgramCommandContext::patchDimmer(int deviceNumber, int universe, int channel)
{
    PatchWindow::patchDimmer(deviceNumber, universe, channel);
}

void ProgramCommandContext::libraryChanged()
{
    // The cast gives null for a closed window as well as for one of another type, so both skip the
    // refresh.
    if (auto* library = dynamic_cast<LibraryWindow*>(libraryWindow))
        library->getPanel().getTree().doRefresh(-1);
}

namespace
{
ProgrammerPanel* programmer()
{
    auto* window = ProgrammerWindow::current();
    return window != nullptr ? &window->getPanel() : nullptr;
}

CuelistWindow* cuelistEditor()
{
    return dynamic_cast<CuelistWindow*>(cuelistWindow);
}
} // namespace

bool ProgramCommandContext::openProgrammer()
{
    // A programmer that is already open counts as success and keeps its contents. False comes from
    // createProgrammerWindow, which refuses while the patch window is open.
    if (ProgrammerWindow::current() == nullptr && mainWindow != nullptr)
        return mainWindow->createProgrammerWindow(-1);
    return true;
}

bool ProgramCommandContext::isProgrammerOpen()
{
    return ProgrammerWindow::current() != nullptr;
}

DmxEngineLayer* ProgramCommandContext::programmerLayer()
{
    auto* panel = programmer();
    return panel != nullptr ? panel->getProgrammerLayer() : nullptr;
}

std::vector<FixtureProxy*> ProgramCommandContext::programmerFixtures()
{
    auto* panel = programmer();
    return panel != nullptr ? panel->getAttributePanel().getFixtureProxies() : std::vector<FixtureProxy*>{};
}

void ProgramCommandContext::programmerAttributesChanged(const std::vector<AttributeProxy*>& attributes)
{
    // Emptied first, so that an id from an earlier change can't reach the next refresh when the
    // programmer is closed or attributesChanged returns 0 or less.
    storedTweakId.reset();
    if (auto* panel = programmer())
        if (const int tweakId = panel->attributesChanged(attributes); tweakId > 0)
            storedTweakId = tweakId;
}

// Taking the id also empties storedTweakId, so a second refresh with no attribute change in
// between runs without an id and refreshes the recorder as a whole.
void ProgramCommandContext::refreshProgrammer()
{
    if (auto* panel = programmer())
    {
        // An editor built before the line recorded its attribute does not show layer
        // values yet: the editors of the same devices catch up with the look, or are
        // built again when they cannot (rebuilding thousands of them costs more than
        // the rest of the line).
        const auto tweakId = std::exchange(storedTweakId, std::nullopt);
        auto& attributes = panel->getAttributePanel();
        if (!attributes.catchUpWithLook(tweakId))
            attributes.clear();
        // Has to follow the clear, so that editors which could not catch up are gone before the
        // selection is applied again.
        panel->deviceSelectionChanged();
        if (tweakId)
            panel->refreshRecorder(*tweakId);
        else
            panel->refreshRecorder();
    }
}

void ProgramCommandContext::saveNewLook(int number, const juce::String& name, bool isPalette)
{
    auto* window = ProgrammerWindow::current();
    if (window == nullptr)
        return;
    // A number of -1 means that none was given, and any other number wins over the name: 12 with
    // "Blue" saves by number 12 and the name is not passed on.
    if (number != -1)
        window->saveNewLookByNumber(number, isPalette);
    else
        window->saveNewLookByName(name, isPalette);
}

// Creates the effect's tweak, shows it in the recorder, then loads and runs its script under the
// tweak's id. False means that the programmer is closed or no tweak was created, and in both cases
// no script has been loaded.
bool ProgramCommandContext::startEffect(const juce::String& scriptPath,
                                        const juce::StringArray& parameterTexts)
{
    auto* panel = programmer();
    if (panel == nullptr)
        return false;
    auto tweak = panel->createNewFxTweak(scriptPath);
    if (tweak.id <= 0)
        return false;
    const int groupId = tweak.getGroup().id;
    // The recorder shows the new effect as its last row, selected.
    auto& recorder = panel->getRecorder();
    recorder.selectedRow = -1;
    recorder.syncWithDb(true);

    auto& scripts = panel->getScriptContext();
    // getParamTexts takes no tweak id, so its answer depends on the call before it: the defaults
    // after loadScript, the typed values after runScript. Moving either read would store the wrong
    // set.
    scripts.loadScript(tweak.id, scriptPath, groupId);
    tweak.setEffectParams(scripts.getParamTexts()); // the declared defaults
    scripts.runScript(tweak.id, parameterTexts, groupId, {});
    tweak.setEffectParams(scripts.getParamTexts()); // with the typed values
    // The controls are built from what was stored: built before, they would show the
    // defaults, and a colour control's change message would run the script with them.
    panel->loadFxPanel(tweak.id);
    return true;
}

bool ProgramCommandContext::isCuelistEditorOpen()
{
    return cuelistEditor() != nullptr;
}

void ProgramCommandContext::openCuelistEditor()
{
    // An open editor is left alone, as MainWindow::openCuelistEditor would first offer to save
    // what it holds.
    if (cuelistEditor() == nullptr && mainWindow != nullptr)
        mainWindow->openCuelistEditor(-1);
}

bool ProgramCommandContext::saveNewCuelist(int number, const juce::String& name)
{
    auto* editor = cuelistEditor();
    if (editor == nullptr)
        return false;
    // As with looks, -1 selects the name and any other number leaves the name unused.
    return number != -1 ? editor->saveNewCuelistByNumber(number) : editor->saveNewCuelistByName(name);
}

bool ProgramCommandContext::addCue(int number, const juce::String& name)
{
    // A cue needs an open editor to go into; none is opened here, and the caller gets false
    // instead.
    auto* editor = cuelistEditor();
    if (editor == nullptr)
        return false;
    return number != -1 ? editor->addNewCueByNumber(number) : editor->addNewCueByName(name);
}
