#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Where the attribute panel puts its editors, and how each editor splits its own
// area: a stack 8 pixels apart with an 8-pixel margin, the square-ish editors
// (position pad, colour picker) growing with the panel's width.
namespace AttributePanelLayout
{
enum class EditorShape
{
    plain,      // one row: release button and a slider or combo box
    colour,     // the colour picker below the release button
    position8,  // pad with pan and tilt sliders
    position16, // pad with coarse and fine sliders for both axes
};

constexpr int margin = 8;
constexpr int plainHeight = 30;
constexpr int releaseButtonHeight = 25;

// Height of one editor for a width (the panel's width when the content height is
// summed, the visible width when editors are placed).
int editorHeight(EditorShape shape, int width);

// Height of the content component holding the editors, for the panel's full width.
int contentHeight(const std::vector<EditorShape>& editors, int panelWidth);

// The editors' bounds, top-down, for the panel's visible width (scrollbar excluded).
std::vector<juce::Rectangle<int>> placeEditors(const std::vector<EditorShape>& editors, int visibleWidth);

// A one-row editor's control, right of its release button.
juce::Rectangle<int> controlBounds(int buttonWidth, int buttonHeight, int editorWidth);

// The colour picker below the release button.
juce::Rectangle<int> pickerBounds(int editorWidth, int editorHeight, int buttonHeight);

struct PositionEditorBounds
{
    juce::Rectangle<int> pad;
    juce::Rectangle<int> pan, panFine, tilt, tiltFine; // the fine ones empty in 8 bit
};
PositionEditorBounds positionEditorBounds(int editorWidth, int editorHeight, int buttonHeight,
                                          bool sixteenBit);
} // namespace AttributePanelLayout
