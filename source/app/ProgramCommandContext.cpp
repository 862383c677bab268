#include "app/ProgramCommandContext.h"

#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "commandline/CliPanel.h"
#include "database/CuelistModel.h"
#include "database/GroupModel.h"
#include "database/LookModel.h"
#include "database/TalvoDatabase.h"
#include "remote/TalvoEventHandler.h"
#include "windows/DevicesWindow.h"
#include "windows/LibraryPanel.h"
#include "windows/LibraryTree.h"
#include "windows/LibraryWindow.h"
#include "windows/PatchWindow.h"

namespace
{
bool showIsOpen()
{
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

std::optional<int> ProgramCommandContext::findGroupByName(const juce::String& name)
{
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
    for (const int n :
         TalvoDatabase::getInstance()->getIdList("SELECT DISTINCT DeviceNumber FROM PatchedFixtures WHERE "
                                                 "DeviceNumber >= 0 ORDER BY DeviceNumber"))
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
    if (talvoEventHandler != nullptr)
        talvoEventHandler->queueKeyEvent(key);
    else if (cliPanelPtr != nullptr)
    {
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
    DevicesWindow::highlightMode = on;
    DevicesWindow::highlightSelectedDevices();
}

void ProgramCommandContext::clearHighlightMode()
{
    DevicesWindow::highlightMode = false;
}

void ProgramCommandContext::openPatchWindow()
{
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
    if (auto* library = dynamic_cast<LibraryWindow*>(libraryWindow))
        library->getPanel().getTree().doRefresh(-1);
}
