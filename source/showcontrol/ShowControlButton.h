#pragma once

#include "database/ShowControlModel.h"
#include "engine/EngineObservable.h"
#include "showcontrol/ShowControlCell.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <optional>

class DmxEngineLayer;
class EventButtonPanel;

// One event button: bound to a ShowControls row that plays a look or a cuelist, or
// empty. Its toggle state is its lit state; the panel starts and stops what it plays.
class ShowControlButton : public juce::TextButton, public ShowControlCell, public EngineObserver
{
public:
    ShowControlButton(EventButtonPanel& panel, CellPosition position);
    ~ShowControlButton() override;

    // Takes the row (deleting the bound one from the show first when asked) and caches
    // its ids and flags.
    void setModel(std::unique_ptr<ShowControlModel> row, bool deleteOld);
    // Unbinds the cell; with deleteRow its row leaves the show with its triggers.
    void doReset(bool deleteRow);
    // Binds the cell again from its row, registering it afresh; what it played stops.
    void reloadButton();
    // Takes the row's name, triggers, flags and radio group; what it plays goes on.
    void refreshButton();
    // Takes the row's fade times for the next start and stop of its look; what it
    // plays goes on.
    void takeFadeTimes();

    bool hasTrigger(const TalvoEvent* event) const { return triggers.matches(event); }

    // Text, colours and enabled state from the row; sends the label and state.
    void updateAppearance();
    // The MIDI echo through the MIDI triggers, then the OSC state.
    void updateMidiOutput();

    void engineChanged(EngineObservable* layer, CuelistState state, CuelistReason reason,
                       unsigned int timeMs) override;

    bool isBound() const { return model != nullptr; }
    ShowControlModel* getModel() const { return model.get(); }
    CellPosition getPosition() const { return position; }
    void setPosition(CellPosition p) { position = p; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void focusGained(FocusChangeType cause) override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void colourChanged() override;

    EventButtonPanel& panel;
    DmxEngineLayer* layer = nullptr; // owned by the engine's show-data registry
    std::atomic<bool> layerReset{false};
    int lookId = 0, cuelistId = 0;
    int radioGroup = -1;
    int showDataId = 0;
    int momentary = 0, overrideMode = 0;

private:
    // The colours findColour gives, kept until one is set: looking a colour up by its
    // name costs more than copying the cell's picture.
    struct Colours
    {
        juce::Colour button, buttonOn, textOff, textOn;
    };
    const Colours& colours();

    std::unique_ptr<ShowControlModel> model;
    CellPosition position;
    std::optional<Colours> keptColours;
};
