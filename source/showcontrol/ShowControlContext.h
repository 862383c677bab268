#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class DmxEngine;
class DmxEngineLayer;
class FeedbackSink;

// What the show-control cells need of their window: the engine they register with,
// where their feedback goes, edit mode and its selection, and the timeline lanes of
// their running cuelists. The window's content implements it.
class ShowControlContext
{
public:
    virtual ~ShowControlContext() = default;

    virtual DmxEngine& getEngine() = 0;
    virtual FeedbackSink& getFeedback() = 0;

    // Edit mode: the Properties dialog is showing.
    virtual bool isEditMode() const = 0;
    virtual void deselectEverything() = 0;
    // The selection of a panel changed: the Properties dialog reloads it.
    virtual void selectionChanged() = 0;

    // MidiLatching: MIDI-triggered cells latch.
    virtual bool isMidiLatching() const = 0;

    // A lane for the cell unless it has one, loaded from the layer.
    virtual void openLane(juce::Component* cell, int cuelistId, DmxEngineLayer* layer) = 0;
    // Reloads the cell's lane, when it has one, from the layer.
    virtual void reloadLane(juce::Component* cell, int cuelistId, DmxEngineLayer* layer) = 0;
    virtual void closeLane(juce::Component* cell) = 0;
    virtual bool hasLane(juce::Component* cell) const = 0;
    // Lays the window out again after the cells changed.
    virtual void relayout() = 0;
};
