#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PreferencesHost;
class GeneralComponent;
class HardwareComponent;
class AudioComponent;
class ControllerComponent;

// The preferences window's content: the tabs "General", "DMX Outputs", "Audio/MIDI"
// and "Remote Control", each owning its page.
class PrefPanel : public juce::TabbedComponent
{
public:
    explicit PrefPanel(PreferencesHost& host);
    ~PrefPanel() override;

    void lookAndFeelChanged() override;
    void currentTabChanged(int, const juce::String&) override {}

    GeneralComponent* generalPage = nullptr;
    HardwareComponent* hardwarePage = nullptr;
    AudioComponent* audioPage = nullptr;
    ControllerComponent* controllerPage = nullptr;
};
