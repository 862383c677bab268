#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class DevicesWindow;
class DevicesGridPanel;
class DevicesPhysicalPanel;
class DevicesTreePanel;

// The devices window's content: the tabs "Grid", "Physical" and "List" at the
// bottom. The current tab is remembered in the settings ("DevicesWindowTab").
class DevicesWindowTabs : public juce::TabbedComponent
{
public:
    explicit DevicesWindowTabs(DevicesWindow& window);
    ~DevicesWindowTabs() override;

    void lookAndFeelChanged() override;

    DevicesGridPanel& getGridPanel() { return *gridPanel; }
    DevicesPhysicalPanel& getPhysicalPanel() { return *physicalPanel; }
    DevicesTreePanel& getTreePanel() { return *treePanel; }

private:
    DevicesTreePanel* treePanel = nullptr;
    DevicesPhysicalPanel* physicalPanel = nullptr;
    DevicesGridPanel* gridPanel = nullptr;
};
