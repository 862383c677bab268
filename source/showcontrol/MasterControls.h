#pragma once

#include "showcontrol/GmSlider.h"
#include "showcontrol/IconButton.h"
#include "showcontrol/TapTempo.h"
#include "showcontrol/TempoSlider.h"
#include "ui/ColouredBox.h"

class ShowControlContext;

// What the master strip's stop and edit buttons act on.
class MasterActions
{
public:
    virtual ~MasterActions() = default;
    virtual void resetOutput() = 0;
    virtual void setEditMode(bool on) = 0;
};

// The strip along the bottom of the show-control window: grand master, speed with tap
// tempo, resync of oscillator effects, output reset, edit mode and help.
class MasterControls : public ColouredBox,
                       public juce::Slider::Listener,
                       public juce::Button::Listener,
                       private juce::Timer
{
public:
    MasterControls(ShowControlContext& context, MasterActions& actions);
    ~MasterControls() override;

    void sliderValueChanged(juce::Slider* slider) override;
    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void lookAndFeelChanged() override;

    // Stores a changed speed under MasterTempo.
    void saveTempo();
    // The timer's work: saving the speed and ending tap learning.
    void tick();

    GmSlider gmSlider;
    TempoSlider speedSlider;
    IconButton stopButton, resyncButton, tapButton, editButton, helpButton;

private:
    void timerCallback() override { tick(); }

    ShowControlContext& context;
    MasterActions& actions;
    TapTempo tapTempo;
    int ticks = 0;
    bool tempoChanged = false;
};
