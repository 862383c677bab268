/*
 * Stacks a toolbar on the device list and listens to its buttons; the window reaches the list
 * through getTree to select devices or rebuild the rows.
 */
#pragma once

#include "ui/ColouredBox.h"
#include "windows/DevicesPanelButtons.h"

class DevicesTree;
class DevicesWindow;

// The List tab: its toolbar over the device list.
class DevicesTreePanel : public ColouredBox, public juce::Button::Listener
{
public:
    explicit DevicesTreePanel(DevicesWindow& window);

    void resized() override;
    void lookAndFeelChanged() override;
    void buttonClicked(juce::Button* button) override;

    DevicesTree& getTree() { return *tree; }
    DevicesPanelButtons buttons;

private:
    DevicesTree* tree;
    NewTalvoToolbar* toolbar;
};
