#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The stage plan's overlay: every icon's outline, number, name and selection
// marker, drawn once into an image that the plan's picture lays over the icons. A
// click changes the marks of an icon or two, so the image is kept and drawn again
// only where marks changed; a new size, zoom, colour or font size draws it afresh.
class PlanOverlay
{
public:
    // What the overlay shows of one icon, in plan units.
    struct Mark
    {
        int x, y, width, height, deviceNumber;
        juce::String name;
        bool selected;
        bool operator==(const Mark&) const = default;
    };

    // Brings the image up to these marks at this zoom and plan size (view pixels).
    // Returns the area drawn again in the kept image; empty when nothing changed or
    // when the image is new (`isNew`).
    juce::RectangleList<int> update(std::vector<Mark> marks, float zoom, int width, int height, bool& isNew);
    // The next update draws everything afresh.
    void forget() { image = {}; }
    const juce::Image& getImage() const { return image; }

    // The view pixels a mark may touch.
    static juce::Rectangle<int> areaOf(const Mark& mark, float zoom);

private:
    // Draws the marks within `area` of the image, cleared there.
    void draw(const juce::RectangleList<int>& area);
    void drawMarks(const juce::RectangleList<int>& area, juce::Rectangle<int> spare);

    juce::Image image; // ARGB
    std::vector<Mark> marks;
    float zoom = 0.0f;
    juce::Colour drawnOutline, drawnText;
    float drawnFontSize = 0.0f;
};
