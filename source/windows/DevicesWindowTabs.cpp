/*
 * Creates the three device panels, hands them over to their tabs and restores the tab that was
 * current last time. The destructor stores that tab and then deletes the panels.
 */
#include "windows/DevicesWindowTabs.h"

#include "database/ThingModel.h"
#include "ui/ColourScheme.h"
#include "ui/StoredSettings.h"
#include "windows/DevicesGridPanel.h"
#include "windows/DevicesPhysicalPanel.h"
#include "windows/DevicesTreePanel.h"
#include "windows/PhysicalLayout.h"

DevicesWindowTabs::DevicesWindowTabs(DevicesWindow& window)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtBottom)
{
    treePanel = new DevicesTreePanel(window);
    physicalPanel = new DevicesPhysicalPanel(
        window, PhysicalLayout::heldZoom(ThingModel().getFloatThing("DeviceWindowZoom", 1.0f)));
    gridPanel = new DevicesGridPanel(window);
    // The final true makes the tab component the panel's owner, so clearTabs deletes it.
    addTab(TRANS("Grid"), lighterColour, gridPanel, true);
    addTab(TRANS("Physical"), lighterColour, physicalPanel, true);
    addTab(TRANS("List"), lighterColour, treePanel, true);
    setTabBarDepth(25);
    setOutline(0);
    setSize(600, 400);
    const int stored = settingsProps().getIntValue("DevicesWindowTab", 0);
    // With three tabs, 0 to 2 are accepted. Anything else, including a stored -1, deselects
    // explicitly, because adding the first tab has already made it current.
    if (stored >= 0 && stored < getNumTabs())
        setCurrentTabIndex(stored);
    else
        setCurrentTabIndex(-1);
}

DevicesWindowTabs::~DevicesWindowTabs()
{
    // Read before clearTabs, which leaves no tab current.
    settingsProps().setValue("DevicesWindowTab", getCurrentTabIndex());
    clearTabs();
}

void DevicesWindowTabs::lookAndFeelChanged()
{
    juce::TabbedComponent::lookAndFeelChanged();
    for (int i = 0; i < getNumTabs(); ++i)
        setTabBackgroundColour(i, lighterColour);
}
