#pragma once

#include "ui/ColouredBox.h"
#include "windows/DevicesPanelButtons.h"

class DevicePhysical;
class DevicePhysicalVP;
class DevicesWindow;

// Asks for a background picture; an empty file when the operator cancels.
class BackgroundImageChooser
{
public:
    virtual ~BackgroundImageChooser() = default;
    virtual juce::File chooseImage(const juce::File& startFolder) = 0;
};

// The Physical tab: its toolbar over the stage plan's viewport. "edit mode" opens
// the menu of layout mode, the automatic layouts, the background and the beams.
class DevicesPhysicalPanel : public ColouredBox, public juce::Button::Listener
{
public:
    DevicesPhysicalPanel(DevicesWindow& window, float zoom);
    ~DevicesPhysicalPanel() override;

    void resized() override;
    void lookAndFeelChanged() override;
    void buttonClicked(juce::Button* button) override;

    // The edit-mode menu as it stands now, and what choosing one of its items does.
    juce::PopupMenu buildEditMenu() const;
    void editMenuItemChosen(int itemId);
    // "Set background image...": until a picture is accepted or the operator cancels.
    void chooseBackgroundImage(BackgroundImageChooser& chooser);
    void setMonitorLiveOutput(bool on);

    DevicePhysical& getPlan() { return *plan; }
    DevicePhysicalVP& getViewport() { return *viewport; }
    DevicesPanelButtons buttons;
    TalvoButton* edit = nullptr;
    TalvoButton* monitor = nullptr;

private:
    DevicesWindow& window;
    DevicePhysicalVP* viewport;
    DevicePhysical* plan;
    NewTalvoToolbar* toolbar;
};
