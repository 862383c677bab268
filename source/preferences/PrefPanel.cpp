#include "preferences/PrefPanel.h"

#include "preferences/AudioComponent.h"
#include "preferences/ControllerComponent.h"
#include "preferences/GeneralComponent.h"
#include "preferences/HardwareComponent.h"
#include "preferences/PreferencesHost.h"
#include "ui/ColourScheme.h"

PrefPanel::PrefPanel(PreferencesHost& host) : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop)
{
    hardwarePage = new HardwareComponent();
    generalPage = new GeneralComponent(host);
    audioPage = new AudioComponent(host.audioDevices());
    controllerPage = new ControllerComponent(host);
    addTab(TRANS("General"), lighterColour, generalPage, true);
    addTab(TRANS("DMX Outputs"), lighterColour, hardwarePage, true);
    addTab(TRANS("Audio/MIDI"), lighterColour, audioPage, true);
    addTab(TRANS("Remote Control"), lighterColour, controllerPage, true);
    setCurrentTabIndex(0);
    setTabBarDepth(25);
    setOutline(0);
}

PrefPanel::~PrefPanel()
{
    clearTabs();
}

void PrefPanel::lookAndFeelChanged()
{
    juce::TabbedComponent::lookAndFeelChanged();
    for (int i = 0; i < getNumTabs(); ++i)
        if (getTabBackgroundColour(i) != lighterColour)
            setTabBackgroundColour(i, lighterColour);
    repaint();
}
