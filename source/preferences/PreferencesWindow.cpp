#include "preferences/PreferencesWindow.h"

#include "preferences/PrefPanel.h"
#include "preferences/PreferencesHost.h"
#include "ui/StoredSettings.h"

PreferencesWindow* PreferencesWindow::current = nullptr;

void PreferencesWindow::showOrBringToFront(PreferencesHost& host)
{
    if (current != nullptr)
        current->toFront(true);
    else
        current = new PreferencesWindow(host);
}

void PreferencesWindow::closeWithShow()
{
    delete current;
}

PreferencesWindow::PreferencesWindow(PreferencesHost& h)
    : SnapWindow(snapPreferencesWindow, TRANS("Preferences")), host(h)
{
    setSize(600, 600);
    panel = new PrefPanel(host);
    panel->setVisible(true);
    setContentOwned(panel, false);
    if (!restoreWindowState(settingsProps().getValue("preferencesWindowPos")))
        keepClearOfMainWindow();
    if (auto* c = getConstrainer())
        c->checkComponentBounds(this);
    setVisible(true);
    current = this;
}

PreferencesWindow::~PreferencesWindow()
{
    if (current == this)
        current = nullptr;
    settingsProps().setValue("preferencesWindowPos", getWindowStateAsString());
    // The pages go first: the Audio/MIDI page stores the device state that the MIDI
    // inputs are then attached by.
    clearContentComponent();
    host.attachMidiInputs();
}

void PreferencesWindow::closeButtonPressed()
{
    delete this;
}
