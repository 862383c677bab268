#pragma once

#include "database/TweakModel.h"
#include "ui/ColouredBox.h"

#include <memory>
#include <vector>

class FxParameter;
class ProgrammerPanel;

// The "Effect Params" tab: one control per parameter the loaded effect script
// declared. A change runs the script on the programmer layer at once; the end of a
// gesture stores the parameters in the effect tweak.
class FxStrip : public ColouredViewport,
                public juce::Slider::Listener,
                public juce::Button::Listener,
                public juce::ChangeListener,
                public juce::ComboBox::Listener
{
public:
    explicit FxStrip(ProgrammerPanel& panel);
    ~FxStrip() override;

    // Builds the controls of the effect tweak from the script engine's parameters,
    // showing the stored values when they match the script's parameters in number.
    // Setting them up runs and stores nothing.
    void initFxPanel(const TweakModel& tweak);
    void unloadParams();
    // Runs the script with the controls' values.
    void runScript();

    const std::vector<std::unique_ptr<FxParameter>>& getParameters() const { return widgets; }
    int getEffectTweakId() const { return effectTweak.id; }
    juce::Component& getContent() { return content; }

    void mouseUp(const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void resized() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void sliderValueChanged(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;
    void comboBoxChanged(juce::ComboBox*) override;
    void buttonClicked(juce::Button*) override;

private:
    // Stores the parameters as the last run used them and marks the programmer changed.
    void storeParams();
    // The controls' value texts in order.
    juce::StringArray controlValues() const;
    // The end of a gesture stores only when it left a control at another value than
    // the one shown when the controls were built or last stored.
    void storeIfMoved();

    ProgrammerPanel& panel;
    juce::Component content;
    std::vector<std::unique_ptr<FxParameter>> widgets;
    TweakModel effectTweak;
    juce::Label* nameLabel = nullptr;
    juce::StringArray lastStored;
};
