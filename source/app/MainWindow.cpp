#include "app/MainWindow.h"
#include "ui/HtmlHelpWindow.h"

#include "app/AppGlobals.h"
#include "app/DroppedPaths.h"
#include "app/EntryGuard.h"
#include "app/RecentShows.h"
#include "app/WindowPointers.h"
#include "base/AppDescription.h"
#include "base/PromptService.h"
#include "base/SingleInstance.h"
#include "base/TermMsg.h"
#include "cuelists/CuelistWindow.h"
#include "cuelists/SharedAudio.h"
#include "engine/DmxEngineLayer.h"
#include "fixtures/FixtureProxyFactory.h"
#include "fixtures/OnlineFixtureDb.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/ProgrammerWindow.h"
#include "ui/ColourScheme.h"
#include "ui/DropGate.h"
#include "ui/MainWindowKeys.h"
#include "ui/ModalLoop.h"
#include "ui/StoredSettings.h"
#include "windows/Mk2ShowWindow.h"

#include <cstdio>
#include <cstdlib>

SnapWindow* devicesWindow = nullptr;
SnapWindow* programmerWindow = nullptr;
SnapWindow* cuelistWindow = nullptr;
SnapWindow* showControlWindow = nullptr;
SnapWindow* monitorWindow = nullptr;
SnapWindow* patchWindow = nullptr;

namespace
{
const char* const buttonTexts[MainWindow::numSlots] = {
    "Library", "Device Browser", "Programmer", "Cuelist", "Show Control", "DMX Output", "Patch Fixtures"};

void switchOff(juce::Button& button)
{
    button.setToggleState(false, juce::dontSendNotification);
}

void deleteWindow(SnapWindow*& window)
{
    if (window == nullptr)
        return;
    auto* doomed = window;
    window = nullptr;
    delete doomed;
}
} // namespace

MainWindow::MainWindow(AppSubsystems& subsystems, const juce::File& show)
    : SnapWindow(snapMainWindow, "Ombra"), subsystems(subsystems)
{
    setName("Ombra");
    SnapWindow::setOwner(this);

    if (commandManager != nullptr)
        if (auto* app = juce::JUCEApplication::getInstance())
            commandManager->registerAllCommandsForTarget(app);

    contentBox = new ColouredBox(darkerColour);
    contentBox->setSize(100, 100);
    buttonBar = new juce::Component();
    contentBox->addAndMakeVisible(buttonBar);

    slots = {{{&libraryButton, &libraryWindow, 3},
              {&devicesButton, &devicesWindow, 4},
              {&programmerButton, &programmerWindow, 5},
              {&cuelistButton, &cuelistWindow, 6},
              {&showControlButton, &showControlWindow, 9},
              {&monitorButton, &monitorWindow, 8},
              {&patchButton, &patchWindow, 7}}};
    for (const Slot slot :
         {patchSlot, programmerSlot, monitorSlot, librarySlot, devicesSlot, showControlSlot, cuelistSlot})
    {
        auto& button = *slots[slot].button;
        button.setButtonText(juce::translate(buttonTexts[slot]));
        button.setName(buttonTexts[slot]);
        button.setClickingTogglesState(true);
        button.addListener(this);
        button.setEnabled(subsystems.hasWindow(slot));
        buttonBar->addAndMakeVisible(button);
    }

    // The panel takes over the text logged so far and starts its timer.
    consolePanel = new CliPanel(*this, &commandContext);
    contentBox->addAndMakeVisible(consolePanel);
    setContentOwned(contentBox, false);
    // The player's only window is its Show Player window; the main window and its
    // console stay hidden.
    setVisible(!ProgramKind::isPlayer());

    // Opening the show opens windows through this one's buttons.
    mainWindow = this;
    const auto lastShow = RecentShows::pathOf(settingsProps().getValue("lastShow"));
    if (show != juce::File())
    {
        // The player has no window without a show: nothing would be left to end it.
        if (!doFileOpen(show) && ProgramKind::isPlayer())
            endPlayer();
    }
    else if (lastShow.isEmpty() && ProgramKind::isPlayer())
        endPlayerWithoutShow();
    else if (lastShow.isNotEmpty())
    {
        const auto file = juce::File::isAbsolutePath(lastShow)
                              ? juce::File(lastShow)
                              : juce::File::getCurrentWorkingDirectory().getChildFile(lastShow);
        const bool opened = doFileOpen(file);
        TermMsg(juce::translate("Loaded last show: ") + file.getFullPathName());
        // The player has no window without a show: nothing would be left to end it.
        if (!opened && ProgramKind::isPlayer())
            endPlayer();
    }

    subsystems.startWingDriver();
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

MainWindow::~MainWindow()
{
    isClosing = true;
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    SnapWindow::setOwner(nullptr);
    // The windows' layers are read by the engine thread.
    subsystems.stopEngineThread(3000);

    for (auto& slot : slots)
        slot.button->removeListener(this);

    deleteWindow(patchWindow);
    deleteWindow(showControlWindow);
    deleteWindow(devicesWindow);
    deleteWindow(libraryWindow);
    deleteWindow(monitorWindow);
    deleteWindow(programmerWindow);
    deleteWindow(cuelistWindow);
    Mk2ShowWindow::closeWithShow();
    // Help windows belong to no button; they go with the others.
    for (int i = snapWindows.size(); --i >= 0;)
        if (auto* help = dynamic_cast<HtmlHelpWindow*>(snapWindows[i]))
            delete help;
    // The timelines' audio device and reading thread go with the last timeline.
    SharedAudio::shutdown();

    // From here on lines logged by threads still running are not shown.
    if (cliPanelPtr == consolePanel)
    {
        cliPanelPtr = nullptr;
        ConsoleLog::detachConsole();
    }

    consolePanel->releaseEngine();
    // The workers go after the windows and before the show database they use.
    subsystems.deleteScriptEngine();
    subsystems.deleteDmxEngine();
    subsystems.deleteWingDriver();
    subsystems.deleteEventHandler();
    subsystems.deleteShowDatabase();
    subsystems.deleteFixtureProxies();
    subsystems.deleteAudioDevices();
    subsystems.deleteOscSender();
    if (mainWindow == this)
        mainWindow = nullptr;
}

juce::TextButton& MainWindow::getButton(Slot slot)
{
    return *slots[slot].button;
}

MainWindow::WindowSlot* MainWindow::findSlot(juce::Button* button)
{
    for (auto& slot : slots)
        if (slot.button == button)
            return &slot;
    return nullptr;
}

void MainWindow::buttonClicked(juce::Button* button)
{
    if (!subsystems.showIsOpen())
    {
        PromptService::showMessage(juce::translate("No show found!"),
                                   juce::translate("Open or create a show first (from the File menu), or "
                                                   "drag a show file onto the main window."));
        switchOff(*button);
        return;
    }

    auto* slot = findSlot(button);
    if (slot == nullptr)
        return;
    const auto index = static_cast<Slot>(slot - slots.data());

    if (*slot->pointer != nullptr)
        closeWindow(*slot, index);
    else if (button->getToggleState())
        openWindow(*slot, index);
}

void MainWindow::closeWindow(WindowSlot& slot, Slot index)
{
    // What is typed into one of its fields is kept, as a click on its close button keeps
    // it, also when no click closes it (a remote control).
    ModalLoop::endFieldEditsIn(**slot.pointer);
    // Asked before a question box takes the keys for itself.
    const bool hadKeys = MainWindowKeys::holdsKeys(*this);
    if (index == programmerSlot)
        if (auto* programmer = ProgrammerWindow::current();
            programmer != nullptr && !programmer->getPanel().saveChanges(false))
        {
            slot.button->setToggleState(true, juce::dontSendNotification);
            return;
        }
    if (index == showControlSlot && ProgramKind::isPlayer())
    {
        // The Show Player window is the player's one window, and its menus are on it:
        // closing it is quitting, which asks first. Asked once this click is over, as
        // a yes deletes this window and its buttons.
        slot.button->setToggleState(true, juce::dontSendNotification);
        juce::MessageManager::callAsync(
            []
            {
                if (auto* app = juce::JUCEApplication::getInstance())
                    app->systemRequestedQuit();
            });
        return;
    }
    if (index == showControlSlot && subsystems.engineLayerCount() > 0)
    {
        if (!PromptService::askYesNo(
                juce::translate("Really stop show?"),
                juce::translate(
                    "Do you really want to close Show Control? This will stop all active cues & cuelists!"),
                PromptRequest::Icon::warning))
        {
            slot.button->setToggleState(true, juce::dontSendNotification);
            return;
        }
    }
    deleteWindow(*slot.pointer);
    // Closed by its button here: the button, which now holds the keys, would take the
    // Return of the next line, and keys typed before an Escape reached the command line
    // would be lost. They go to the line, as after any window's close.
    if (hadKeys)
        takeKeysBack();
}

void MainWindow::openWindow(WindowSlot& slot, Slot index)
{
    if (index == patchSlot &&
        (programmerWindow != nullptr || cuelistWindow != nullptr || showControlWindow != nullptr))
    {
        PromptService::showMessage(
            juce::translate("Close windows first!"),
            juce::translate("Please close programmer, cuelist editor & show control windows "
                            "before opening the patch window."));
        switchOff(*slot.button);
        return;
    }
    if ((index == programmerSlot || index == cuelistSlot || index == showControlSlot) &&
        refusedWhilePatching(index))
    {
        switchOff(*slot.button);
        return;
    }
    createSlotWindow(slot, index);
}

bool MainWindow::refusedWhilePatching(Slot index)
{
    if (patchWindow == nullptr)
        return false;
    const char* text =
        index == programmerSlot ? "Please close the patch window before opening the programmer."
        : index == cuelistSlot  ? "Please close the patch window before opening the cuelist editor."
                                : "Please close the patch window before opening show control.";
    PromptService::showMessage(juce::translate("Close patch window first!"), juce::translate(text));
    return true;
}

void MainWindow::createSlotWindow(WindowSlot& slot, Slot index)
{
    *slot.pointer = subsystems.createWindow(index);
    if (*slot.pointer == nullptr)
    {
        switchOff(*slot.button);
        return;
    }
    if (index == showControlSlot)
    {
        // The previous Show Control window is gone, so its look can go too.
        showControlLookAndFeel = std::make_unique<ShowControlLookAndFeel>();
        (*slot.pointer)->setLookAndFeel(showControlLookAndFeel.get());
    }
}

bool MainWindow::createProgrammerWindow(int lookId)
{
    if (auto* programmer = ProgrammerWindow::current())
    {
        auto& panel = programmer->getPanel();
        if (!panel.saveChanges(false))
            return true;
        panel.getLayer()->setActiveChannelsToDefaultValues();
        panel.loadLook(lookId);
        return true;
    }
    // The programmer and the patch window are never open together, whoever asks.
    if (refusedWhilePatching(programmerSlot))
        return false;
    programmerButton.setToggleState(true, juce::dontSendNotification);
    auto* window = new ProgrammerWindow(lookId);
    programmerWindow = window;
    return true;
}

void MainWindow::showWindowDestroyed(SnapWindow* window)
{
    if (mainWindow == nullptr || mainWindow->isClosing || window == nullptr)
        return;
    for (auto& slot : mainWindow->slots)
        if (*slot.pointer == window)
        {
            switchOff(*slot.button);
            *slot.pointer = nullptr;
        }
}

void MainWindow::openPatchWindowForCommand()
{
    if (patchWindow != nullptr)
        return;
    patchButton.setToggleState(true, juce::dontSendNotification);
    patchWindow = subsystems.createWindow(patchSlot);
    if (patchWindow == nullptr)
    {
        switchOff(patchButton);
        return;
    }
    patchWindow->toFront(true);
}

void MainWindow::openCuelistEditor(int cuelistId)
{
    // The editor decides what an open means (the same cuelist again, or another one
    // into a layer that may be playing).
    if (auto* editor = dynamic_cast<CuelistWindow*>(cuelistWindow))
        editor->getTable().openCuelist(cuelistId);
    else
    {
        if (!subsystems.showIsOpen())
            return;
        // Only the Cuelist button waits for the patch window to close: a cuelist
        // opened from the library or the command line is edited at once.
        cuelistButton.setToggleState(true, juce::dontSendNotification);
        createSlotWindow(slots[cuelistSlot], cuelistSlot);
        if (auto* opened = dynamic_cast<CuelistWindow*>(cuelistWindow))
            opened->getTable().openCuelist(cuelistId);
    }
    if (cuelistWindow != nullptr)
        cuelistWindow->toFront(true);
}

void MainWindow::toggleWindow(int action)
{
    for (auto& slot : slots)
        if (slot.action == action)
            slot.button->setToggleState(!slot.button->getToggleState(), juce::sendNotificationSync);
}

void MainWindow::doResetWindows()
{
    if (!PromptService::askYesNo(juce::translate("Reset window layout"),
                                 juce::translate("This will move all open windows to their default position "
                                                 "on your primary display. Continue?"),
                                 PromptRequest::Icon::none))
        return;
    const auto windows = snapWindows; // a window may close while it moves
    for (auto* window : windows)
        if (snapWindows.contains(window))
            window->loadWindowBounds(true);
}

bool MainWindow::isInterestedInFileDrag(const juce::StringArray& files)
{
    bool showFile = false;
    for (const auto& path : files)
        showFile = showFile || path.endsWithIgnoreCase(".omb");
    return DropGate::isInterested(*this, files, showFile);
}

void MainWindow::filesDropped(const juce::StringArray& dropped, int, int)
{
    const auto files = DroppedPaths::resolve(*this, dropped);
    for (int i = files.size(); --i >= 0;)
    {
        if (!files[i].endsWithIgnoreCase(".omb") || !juce::File::isAbsolutePath(files[i]))
            continue;
        if (doFileOpen(juce::File(files[i])))
            break;
    }
}

void MainWindow::closeButtonPressed()
{
    if (auto* app = juce::JUCEApplication::getInstance())
        app->systemRequestedQuit();
}

void MainWindow::takeKeysBack()
{
    // Its own windows go in its destructor: a closing main window is never raised.
    if (isClosing)
        return;
    keysClaimedBack = true;
    keysClaimedAt = juce::Time::getMillisecondCounter();
    SnapWindow::takeKeysBack();
    // On the window itself, not on what inside it had them last (the command line, a
    // button whose Return would click it).
    grabKeyboardFocus();
    showUnstartedPrompt();
}

void MainWindow::showUnstartedPrompt()
{
    if (consolePanel != nullptr && !consolePanel->cmdText.hasKeyboardFocus(false))
        consolePanel->setPrompt(juce::translate("Press ESC to start command"));
}

void MainWindow::giveKeysToCommandLine()
{
    if (isClosing)
        return;
    keysClaimedBack = false;
    SnapWindow::takeKeysBack();
    // Claimed, not just grabbed: the window's own focus-in from the X server arrives
    // after this and would give the keys to the window again. Nothing is remembered to
    // give them back to: Escape on the line leaves them on the window.
    if (consolePanel != nullptr)
        consolePanel->grabFocus(nullptr);
}

void MainWindow::globalFocusChanged(juce::Component* focused)
{
    // The focus-in comes within moments, if at all (the window may have had the X focus
    // already); later focus changes are someone's own.
    if (!keysClaimedBack || juce::Time::getMillisecondCounter() - keysClaimedAt > claimMs)
    {
        keysClaimedBack = false;
        return;
    }
    if (focused == this)
        return; // its own grab: the focus-in may still come
    // The window's late focus-in gave them to what had them before: back to the window.
    keysClaimedBack = false;
    if (focused != nullptr && isParentOf(focused))
    {
        grabKeyboardFocus();
        showUnstartedPrompt();
    }
}

void MainWindow::focusLost(FocusChangeType cause)
{
    // A click or the tab key moves them on the operator's behalf.
    if (cause != focusChangedDirectly)
        keysClaimedBack = false;
    SnapWindow::focusLost(cause);
}

bool MainWindow::keyStateChanged(bool isKeyDown)
{
    keysClaimedBack = false; // a key reached the window: the focus has settled
    return SnapWindow::keyStateChanged(isKeyDown);
}

bool MainWindow::isCommandLine(const juce::Component& c) const
{
    return consolePanel != nullptr && (&c == consolePanel || consolePanel->isParentOf(&c));
}

void MainWindow::resized()
{
    SnapWindow::resized();
    auto* content = getContentComponent();
    if (content == nullptr || buttonBar == nullptr)
        return;
    const int w = content->getWidth();
    const int h = content->getHeight();
    // One row shared out by what each text needs, so that a long text is not cut
    // while a short one has room to spare; when a text would still be cut (a
    // narrow window) the buttons wrap onto further rows.
    std::vector<int> best, narrowest;
    int needed = 0;
    for (auto& slot : slots)
    {
        best.push_back(slot.button->getBestWidthForHeight(buttonHeight));
        narrowest.push_back(narrowestTextWidth(*slot.button, buttonHeight));
        needed += best.back();
    }
    const int room = juce::jmax(0, w - 10 - 10 * numSlots);
    bool oneRow = true;
    for (size_t i = 0; i < slots.size(); ++i)
        oneRow = oneRow && needed > 0 && best[i] * room / needed >= narrowest[i];
    const auto rows =
        wrapIntoRows(oneRow ? std::vector<int>(slots.size(), 0) : narrowest, juce::jmax(0, w - 20));
    const auto& widths = oneRow ? best : narrowest;
    int y = 10;
    for (const auto& row : rows)
    {
        int rowNeeded = 0;
        for (size_t i : row)
            rowNeeded += widths[i];
        const int rowRoom = juce::jmax(0, w - 10 - 10 * (int)row.size());
        int x = 10;
        for (size_t i : row)
        {
            const int width = rowNeeded > 0 ? widths[i] * rowRoom / rowNeeded : 0;
            slots[i].button->setBounds(x, y, width, buttonHeight);
            x += width + 10;
        }
        y += buttonHeight + 10;
    }
    const int barHeight = y - 10; // the rows' gap below the last row is the console's
    buttonBar->setBounds(0, 0, w, barHeight);
    consolePanel->setBounds(0, barHeight, w, juce::jmax(0, h - barHeight));
}

int MainWindow::narrowestTextWidth(juce::TextButton& button, int height)
{
    // As the look and feel draws button texts: indented by 0.6 of the font's height
    // (at most 2 + a quarter of the height) on each side, on at most two lines, which
    // the framework squeezes a little where needed (to 0.7; 0.8 is counted here).
    const auto font = button.getLookAndFeel().getTextButtonFont(button, height);
    const int indent = juce::jmin(juce::roundToInt(font.getHeight() * 0.6f), 2 + height / 4);
    const auto words = juce::StringArray::fromTokens(button.getButtonText(), " ", {});
    float widest = font.getStringWidthFloat(button.getButtonText());
    for (int split = 1; split < words.size(); ++split)
        widest = juce::jmin(widest, juce::jmax(font.getStringWidthFloat(words.joinIntoString(" ", 0, split)),
                                               font.getStringWidthFloat(words.joinIntoString(" ", split))));
    return 2 * indent + (int)std::ceil(widest * 0.8f) + 2;
}

std::vector<std::vector<size_t>> MainWindow::wrapIntoRows(const std::vector<int>& widths, int rowWidth)
{
    std::vector<std::vector<size_t>> rows(1);
    int used = 0;
    for (size_t i = 0; i < widths.size(); ++i)
    {
        const int more = (rows.back().empty() ? 0 : 10) + widths[i];
        if (!rows.back().empty() && used + more > rowWidth)
        {
            rows.emplace_back();
            used = widths[i];
        }
        else
            used += more;
        rows.back().push_back(i);
    }
    return rows;
}

void MainWindow::lookAndFeelChanged()
{
    SnapWindow::lookAndFeelChanged();
    if (contentBox != nullptr)
    {
        contentBox->colour = darkerColour;
        contentBox->repaint();
    }
}

bool MainWindow::doFileOpen(const juce::File& show)
{
    bool opened = false;
    EntryGuard::run("Opening a show", [&] { opened = subsystems.openShow(show); });
    if (opened)
        currentShowPath = show.getFullPathName();
    return opened;
}

void MainWindow::closeAllDocuments()
{
    subsystems.closeAllDocuments();
    currentShowPath.clear();
}

juce::String MainWindow::patchHintText()
{
    const juce::URL library(OnlineFixtureDb::getUrlBase());
    const auto address = library.getScheme() + "://" + library.getDomain();
    return juce::translate(
               "Before you can start creating your show, you need to patch your lighting fixtures.\n\nDrag "
               "your fixtures from the manufacturer list on the top-left into the correct DMX address in "
               "patch "
               "panel on the right.If your fixture is not on the list, click on 'Get new fixtures' - this "
               "lets "
               "you import additional fixture definitions from the online fixture library.\n\nIf your "
               "fixture "
               "is not in the online library, you can log into ") +
           address + juce::translate(" and build a new one - or email ") + FixtureProxyFactory::supportEmail +
           juce::translate(" for assistance.\n\nOnce you have patched your fixtures, you can close the patch "
                           "window and start creating your show.");
}

void MainWindow::endPlayerWithoutShow()
{
    PromptService::showMessage(
        juce::translate("Most recent Ombra show not found"),
        juce::translate("Please start the main Ombra program, and create or open a show.\n"
                        "Then, you can use the ombra-player!"),
        PromptRequest::Icon::info);
    endPlayer();
}

void MainWindow::endPlayer()
{
    // Nothing was opened and nothing is to be kept: the settings file stays as it was.
    // No destructor runs: the single-instance socket is removed here.
    SingleInstance::removeSocketOfThisProcess();
    std::fflush(nullptr);
    std::_Exit(0);
}

void MainWindow::doHelpAbout()
{
    PromptService::showMessage(getAppDescription(), getRightsLine());
}

void MainWindow::showPatchHint()
{
    auto& slot = slots[patchSlot];
    if (patchWindow == nullptr)
    {
        slot.button->setToggleState(true, juce::dontSendNotification);
        patchWindow = subsystems.createWindow(patchSlot);
        if (patchWindow == nullptr)
        {
            switchOff(*slot.button);
            return;
        }
    }
    patchWindow->toFront(true);
    PromptService::showMessage(juce::translate("Hint - patch some fixtures first!"), patchHintText());
}
