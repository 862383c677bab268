#pragma once

#include "database/OwnShow.h"
#include "ui/ColouredBox.h"
#include "ui/SnapWindow.h"

#include <array>

class MyTextPropertyComponent;

// "Connection Properties": edits one output connection. Every change of a field
// rewrites the connection's record at once; there is no cancel. Closing the window
// makes the engine reopen all its outputs.
class HwEditWindow : public SnapWindow, public juce::Value::Listener
{
public:
    enum Section
    {
        outputDevice,
        universes,
        artnetSettings,
        usbSettings,
        link2Settings
    };

    HwEditWindow(int thingId, int deviceType, int universeMask, int udpPort, int physicalPort,
                 int startUniverse, bool broadcast, const juce::String& nodeAddress,
                 const juce::String& serial, bool midiEnabled);
    ~HwEditWindow() override;

    void lookAndFeelChanged() override;
    void resized() override;
    void closeButtonPressed() override;
    void valueChanged(juce::Value& value) override;

    // Switches off the universes beyond what the device type can send.
    void refreshAllowedUniverses();

    // The record the fields make now.
    juce::String composeRecord() const;

    juce::Value deviceType, midiEnabled, udpPort, transmitMethod, nodeAddress, physicalPort, startUniverse,
        serial;
    std::array<juce::Value, 8> universe;
    juce::PropertyPanel& getPanel() { return *panel; }
    MyTextPropertyComponent* getAddressRow() const { return addressRow; }

private:
    void deviceTypeChanged();
    void setSectionEnabled(Section section, bool on);
    std::array<bool, 8> universesOn() const;
    void setUniverses(const std::array<bool, 8>& on);

    juce::Value rememberedNodeAddress;
    const int thingId;
    // The record is a row of the show open when the editor was made.
    OwnShow ownShow;
    ColouredBox* content = nullptr;       // owned by the window
    juce::PropertyPanel* panel = nullptr; // owned by the content
    MyTextPropertyComponent* addressRow = nullptr;
};
