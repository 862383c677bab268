#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class PanTiltEditor;

// The position pad: pan across, tilt down. A click or drag sets the position from
// the pixel; with shift held, five pixels make one step. The mouse cursor hides
// while the button is down. A gesture that leaves the position where it was edits
// nothing.
class PanTiltCanvas : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // Called while the pad is dragged.
        virtual void panTiltChanged(PanTiltCanvas* canvas) = 0;
    };

    PanTiltCanvas(PanTiltEditor& editor, bool sixteenBit);

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Puts the pad in 16-bit (maximum 65535) or 8-bit (255) mode at a position.
    void setMode(bool sixteenBit);
    void setPosition(int pan, int tilt);
    int getPan() const { return pan; }
    int getTilt() const { return tilt; }
    int getMaximum() const { return maximum; }
    bool isSixteenBit() const { return sixteenBit; }

    // Writes the position to every position attribute of the editor, then stores them.
    void updateEngine();

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;

private:
    std::vector<Listener*> listeners;
    int pan = 0, tilt = 0;
    juce::Point<int> mouseDownPosition;
    int maximum = 255;
    juce::Point<int> positionAtMouseDown;
    PanTiltEditor& editor;
    bool sixteenBit = false;
};
