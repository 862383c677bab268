#pragma once

#include "programmer/AttributeEditor.h"
#include "programmer/PanTiltCanvas.h"

#include <memory>

class PanTiltProxy;

// Pan and tilt: the position pad above a pan and a tilt slider, each with a fine
// slider when the fixture moves in 16 bit. Pad and sliders write the layer live and
// store when the mouse is released or a slider gesture that moved its slider ends.
class PanTiltEditor : public AttributeEditor, public juce::Slider::Listener, public PanTiltCanvas::Listener
{
public:
    // The first attribute's 16-bit flag decides the sliders and the pad's range.
    PanTiltEditor(AttributePanel& panel, const PanTiltProxy& first);
    ~PanTiltEditor() override;

    void resized() override;

    void panTiltChanged(PanTiltCanvas* canvas) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;

    AttributePanelLayout::EditorShape getShape() const override
    {
        return sixteenBit ? AttributePanelLayout::EditorShape::position16
                          : AttributePanelLayout::EditorShape::position8;
    }

    // Used by the pad: an edit lights the release button; the pad's position goes to
    // every position attribute (written, or written and stored).
    void markPositionEdited() { markEdited(); }
    void writePosition();
    void storePositions() { storeAttributes(); }

    bool isSixteenBit() const { return sixteenBit; }
    PanTiltCanvas& getPad() { return pad; }
    juce::Slider& getPanSlider() { return panSlider; }
    juce::Slider& getTiltSlider() { return tiltSlider; }
    // Null in an 8-bit editor.
    juce::Slider* getPanFineSlider() const { return panFineSlider.get(); }
    juce::Slider* getTiltFineSlider() const { return tiltFineSlider.get(); }

protected:
    bool isOwnKind(const AttributeProxy& attribute) const override;

private:
    void initSlider(juce::Slider& slider, const juce::String& suffix);
    void showOutgoingValue() override;
    void showOnSliders(int pan, int tilt, juce::NotificationType notification);

    const bool sixteenBit;
    PanTiltCanvas pad;
    juce::Slider panSlider, tiltSlider;
    std::unique_ptr<juce::Slider> panFineSlider, tiltFineSlider;
    // The slider under a gesture, and whether the gesture moved it.
    juce::Slider* gestureSlider = nullptr;
    bool changedInGesture = false;
};
