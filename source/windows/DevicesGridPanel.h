/*
 * Pairs a toolbar with the device grid and listens to the toolbar's buttons.
 */
#pragma once

#include "ui/ColouredBox.h"
#include "windows/DevicesPanelButtons.h"

class DeviceGrid;
class DevicesWindow;

// The Grid tab: its toolbar over the device grid.
class DevicesGridPanel : public ColouredBox, public juce::Button::Listener
{
public:
    explicit DevicesGridPanel(DevicesWindow& window);

    void resized() override;
    void lookAndFeelChanged() override;
    void buttonClicked(juce::Button* button) override;

    DeviceGrid& getGrid() { return *grid; }
    DevicesPanelButtons buttons;
    // Its toggle state chooses between the live output and the current programmer's layer.
    TalvoButton* monitor = nullptr;

private:
    DevicesWindow& window;
    DeviceGrid* grid;
    NewTalvoToolbar* toolbar;
};
