#pragma once

#include "database/ShowControlModel.h"
#include "engine/EngineObservable.h"
#include "showcontrol/ShowControlCell.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

class SubmasterStrip;
class SubUpDownSlider;
class DmxEngineLayer;

// One submaster fader, 0..255: bound to a ShowControls row that plays a look at the
// fader's level or a cuelist under it, or empty.
class ShowControlSlider : public juce::Slider,
                          public juce::Slider::Listener,
                          public ShowControlCell,
                          public EngineObserver
{
public:
    ShowControlSlider(SubmasterStrip& strip, SubUpDownSlider& companion, int page, int index);
    ~ShowControlSlider() override;

    void setModel(std::unique_ptr<ShowControlModel> row, bool deleteOld);
    // Unbinds the fader (its row stays in the show).
    void unbind();
    // Empties the fader: what it plays stops at once, as a cleared button's does, and its
    // row goes with its triggers.
    void clear();
    // Binds the fader again: a new engine layer with the row's fade times; what it
    // played stops.
    void reloadSlider();
    // Takes the row's name, triggers and override; what it plays goes on.
    void refreshSlider();
    // Takes the row's fade times for the next move of its look; what it plays goes on.
    void takeFadeTimes();

    void updateAppearance();
    void updateMidiOutput();

    bool isBound() const { return model != nullptr; }
    ShowControlModel* getModel() const { return model.get(); }
    CellPosition getPosition() const { return {page, 0, index}; }
    void setPlace(int newPage, int newIndex)
    {
        page = newPage;
        index = newIndex;
    }
    SubUpDownSlider& getCompanion() { return companion; }

    // The drop-target mark of a drag over the strip: drawn over the bar, no colour of
    // the slider changes (that would rebuild its text box, which a drag follows).
    void setDropTarget(bool on);
    bool isDropTarget() const { return dropTarget; }

    void engineChanged(EngineObservable* layer, CuelistState state, CuelistReason reason,
                       unsigned int timeMs) override;

    void lookAndFeelChanged() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void focusGained(FocusChangeType cause) override;
    juce::String getTextFromValue(double value) override;
    void sliderValueChanged(juce::Slider* slider) override;

    SubmasterStrip& strip;
    juce::String text;
    int lookId = -1, cuelistId = -1, showDataId = 0, overrideFlag = 0;
    DmxEngineLayer* layer = nullptr; // owned by the engine's show-data registry
    // Set by the engine thread when this fader's layer is back in its reset state;
    // each fader has its own, so two cuelists ending together both lose their lanes.
    std::atomic<bool> finished{false};

private:
    // The text box over the bar takes no presses: the fader gets them itself. A drag
    // follows the component its press went to until the mouse-up, and the text box is
    // rebuilt by every colour change (binding, renaming, recolouring).
    void keepPressesOnTheBar();

    SubUpDownSlider& companion;
    std::unique_ptr<ShowControlModel> model;
    int page, index;
    bool dropTarget = false;
};
