/*
 * Turns mouse gestures on the pad into a pan and tilt pair and draws that pair as a marker. A
 * press records the starting pixel and position, each drag step computes a new position, tells the
 * listeners and has the editor write it, and the release stores the result. Positions set through
 * setPosition notify nobody, so the editor's sliders and the pad cannot drive each other in a
 * loop.
 */
#include "programmer/PanTiltCanvas.h"

#include "programmer/PanTiltEditor.h"
#include "programmer/PanTiltGeometry.h"
#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"

#include <algorithm>

PanTiltCanvas::PanTiltCanvas(PanTiltEditor& owner, bool sixteen) : editor(owner)
{
    setMode(sixteen);
}

void PanTiltCanvas::addListener(Listener* listener)
{
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void PanTiltCanvas::removeListener(Listener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

// Pan and tilt are not rescaled to the new maximum, so a change of mode needs a setPosition after
// it.
void PanTiltCanvas::setMode(bool sixteen)
{
    sixteenBit = sixteen;
    maximum = PanTiltGeometry::maximumFor(sixteen);
}

void PanTiltCanvas::setPosition(int newPan, int newTilt)
{
    pan = newPan;
    tilt = newTilt;
}

void PanTiltCanvas::updateEngine()
{
    editor.writePosition();
    editor.storePositions();
}

void PanTiltCanvas::mouseDown(const juce::MouseEvent& event)
{
    setMouseCursor(juce::MouseCursor::NoCursor);
    mouseDownPosition = event.getPosition();
    positionAtMouseDown = {pan, tilt};
    // The press counts as the first drag step: a plain click jumps to its pixel, while with shift
    // held the offset is zero and the position stays.
    mouseDrag(event);
}

void PanTiltCanvas::mouseDrag(const juce::MouseEvent& event)
{
    // In 8-bit mode on a pad 215 wide, pixel 100 gives 255 * 100 / 200 = 127. A shift drag 12
    // pixels right from pan 100 gives 102.
    const auto p = event.mods.isShiftDown()
                       ? PanTiltGeometry::fineDragPosition(event.getPosition(), mouseDownPosition,
                                                           positionAtMouseDown, maximum)
                       : PanTiltGeometry::positionAt(event.getPosition(), getWidth(), getHeight(), maximum);
    if (p == juce::Point<int>(pan, tilt))
        return;
    editor.markPositionEdited();
    pan = p.x;
    tilt = p.y;
    // The loop runs over a copy, so a listener may add or remove listeners from its callback.
    for (auto* listener : std::vector<Listener*>(listeners))
        listener->panTiltChanged(this);
    repaint();
    editor.writePosition();
}

void PanTiltCanvas::mouseUp(const juce::MouseEvent&)
{
    setMouseCursor(juce::MouseCursor::NormalCursor);
    // A drag that came back to its start has already written that position on its last step.
    if (juce::Point<int>(pan, tilt) != positionAtMouseDown)
        updateEngine();
}

void PanTiltCanvas::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto area = getLocalBounds().toFloat();
    g.setColour(darkestColour);
    g.fillRoundedRectangle(area, 6.0f);
    g.setColour(juce::Colours::black);
    g.drawRoundedRectangle(area, 6.0f, 0.5f);

    g.setColour(juce::Colours::white.withAlpha(0.5f));
    const float dashes[] = {1.0f, 1.0f};
    g.drawDashedLine(juce::Line<float>(0.0f, (float)(h / 2), (float)w, (float)(h / 2)), dashes, 2);
    g.drawDashedLine(juce::Line<float>((float)(w / 2), 0.0f, (float)(w / 2), (float)h), dashes, 2);

    const juce::Rectangle<int> textArea(10, 10, w - 20, h - 20);
    g.setColour(lighterColour);
    g.setFont(AppFonts::arial(defFontSz, true));
    g.drawText(juce::String(pan) + ":" + juce::String(tilt), textArea, juce::Justification::bottomRight);
    g.setFont(AppFonts::arial(defFontSz - 2.0f, true));
    g.drawText(TRANS("Hold <shift> for fine control"), textArea, juce::Justification::centredTop);

    const auto m = PanTiltGeometry::markerOrigin({pan, tilt}, w, h, maximum);
    const float size = (float)PanTiltGeometry::markerSize;
    const float px = (float)m.x, py = (float)m.y;
    g.setColour(textColour.withAlpha((juce::uint8)0xbf));
    g.fillEllipse(px, py, size, size);
    g.drawLine(px - size, py + size / 2, px + 2 * size, py + size / 2);
    g.drawLine(px + size / 2, py - size, px + size / 2, py + 2 * size);
}
