#pragma once

#include "programmer/AttributeEditor.h"

// An editor of one-channel attributes (plain or ranged) that may show a slider: a
// move writes the channel of each of its attributes into the programmer layer, and
// the look stores them when the move ends (at once for a typed value or a wheel step,
// after a drag). A gesture that moved nothing stores nothing.
class ChannelEditor : public AttributeEditor, public juce::Slider::Listener
{
public:
    using AttributeEditor::AttributeEditor;

    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;

    // Stores the editor's attributes in the look under edit.
    void updateDb();

private:
    bool dragging = false;
    bool changedInGesture = false;
};
