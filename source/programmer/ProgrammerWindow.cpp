#include "programmer/ProgrammerWindow.h"

#include "engine/DmxEngineLayer.h"
#include "programmer/ProgrammerPanel.h"
#include "programmer/RecorderComponent.h"
#include "ui/MainWindowKeys.h"
#include "windows/DevicesWindow.h"

ProgrammerWindow::ProgrammerWindow(int lookId)
    : SnapWindow(snapProgrammerWindow, juce::translate("Programmer"))
{
    instance = this;
    panel = new ProgrammerPanel();
    setContentOwned(panel, false);
    panel->getLayer()->setActiveChannelsToDefaultValues();
    // Loaded before it shows: showing brings it to the front, which hands it the
    // Device Browser's selection, and a later load would drop those editors again.
    panel->loadLook(lookId);
    setVisible(true);
    panel->becomeCurrentProgrammer();
}

ProgrammerWindow::~ProgrammerWindow()
{
    panel->saveChanges(false);
    if (auto* devices = DevicesWindow::current();
        devices != nullptr && devices->getCurrentProgrammer() == panel)
        devices->setCurrentProgrammer(nullptr);
    panel->releaseWing();
    panel->releaseLayer();
    tellOwnerClosed();
    if (instance == this)
        instance = nullptr;
}

void ProgrammerWindow::closeButtonPressed()
{
    // A question about the changes takes the keys; they go on to the command line all
    // the same.
    const bool hadKeys = MainWindowKeys::holdsKeys(*this);
    if (!panel->saveChanges(false))
        return;
    MainWindowKeys::takeOverFrom(*this, hadKeys);
    delete this;
}

void ProgrammerWindow::broughtToFront()
{
    SnapWindow::broughtToFront();
    panel->becomeCurrentProgrammer();
}

void ProgrammerWindow::saveNewLookByNumber(int number, bool isPalette)
{
    const juce::String name = juce::String(isPalette ? "Palette " : "Cue ") + juce::String(number);
    panel->getRecorder().saveAsNewLook(name, "", isPalette, number);
}

void ProgrammerWindow::saveNewLookByName(const juce::String& name, bool isPalette)
{
    panel->getRecorder().saveAsNewLook(name, "", isPalette, -1);
}
