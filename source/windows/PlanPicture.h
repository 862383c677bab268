#pragma once

#include "windows/PieMasks.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Everything one icon of the stage plan paints below the overlay, resolved from
// the live values: two icons with equal looks paint the same pixels.
struct IconLook
{
    // A radial-gradient pie around the icon centre; reach in plan units.
    struct Pie
    {
        bool shown = false;
        int reach = 0;
        float from = 0.0f, to = 0.0f;
        juce::Colour colour;
        bool operator==(const Pie& o) const
        {
            return shown == o.shown && reach == o.reach && from == o.from && to == o.to && colour == o.colour;
        }
    };

    int x = 0, y = 0, width = 0, height = 0;
    float zoom = 1.0f;
    Pie wedge, beam;
    juce::Colour fill;
    bool dot = false;
    int pan = 0, tilt = 0;

    bool operator==(const IconLook& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height && zoom == o.zoom &&
               wedge == o.wedge && beam == o.beam && fill == o.fill && dot == o.dot && pan == o.pan &&
               tilt == o.tilt;
    }
    bool operator!=(const IconLook& o) const { return !(*this == o); }

    void paint(juce::Graphics& g) const;
    // The same into a picture within `clip`, every part blended through kept masks.
    void paint(juce::Image& picture, const juce::RectangleList<int>& clip, PieMasks& masks) const;
    // The pixels paint() may touch, anti-aliased edges included; the pies' come
    // from their masks.
    juce::Rectangle<int> bounds(PieMasks& masks) const;

private:
    PieMasks::Shape shapeOf(const Pie& pie) const;
    juce::Path piePath(const Pie& pie) const;
    juce::Point<int> centre() const;
    // The dot's top left in plan units.
    juce::Point<int> dotAt() const;
    void paintBody(juce::Graphics& g) const;
};

// The plan's picture: ground, icons and overlay, kept in images. The beams'
// gradients are by far the dearest part of a repaint, yet the 100 ms timer mostly
// repaints unchanged values; so only the area of icons whose look changed is
// painted again, with every icon that reaches into it, in list order.
class PlanPicture
{
public:
    // Paints the plan: `composite` is the ground when valid, else `ground` fills
    // it; `looks` are the icons in list order; `overlay` goes on top.
    void paint(juce::Graphics& g, juce::Rectangle<int> planBounds, const juce::Image& composite,
               juce::Colour ground, std::vector<IconLook> looks, const juce::Image& overlay);

    // The (ARGB) overlay image was drawn again in place within `area`: the next
    // paint lays only that part of it on again. A new image is noticed by itself.
    void overlayChanged(const juce::RectangleList<int>& area)
    {
        overlayDirty.add(area);
        // Changes made while the plan is not painted (another tab is shown) pile
        // up: many pieces are kept as their bounds.
        if (overlayDirty.getNumRectangles() > 16)
            overlayDirty = overlayDirty.getBounds();
    }

    // Forgets the picture, so the next paint draws everything.
    void clear()
    {
        icons = shown = {};
        iconsStale.clear();
        shownStale.clear();
        drawnOverlay = {};
        overlayDirty.clear();
    }

private:
    // Splits `region` into the part in `visible` (left in it) and the rest (`stale`).
    static void keepOutside(juce::RectangleList<int>& region, juce::Rectangle<int> visible,
                            juce::RectangleList<int>& stale);
    static void paintAll(juce::Graphics& g, const juce::Image& composite, juce::Colour ground,
                         const std::vector<IconLook>& looks);

    // The overlay's covered pixels, row by row: laying it on costs its outlines
    // and text, not its area.
    struct OverlayRuns
    {
        using Run = std::pair<int, int>; // first and past-last x
        juce::Image image;               // ARGB
        std::vector<std::vector<Run>> rows;
        void read(const juce::Image& overlay);
        // Reads again the runs within `area` of an image changed in place.
        void reread(const juce::RectangleList<int>& area);
    };
    // Copies `icons` into `shown` within `region` and lays the overlay over it.
    void compose(const juce::RectangleList<int>& region);

    PieMasks masks;
    OverlayRuns overlayRuns;
    juce::Image icons; // ground and icons
    juce::Image shown; // the same with the overlay
    // Parts of the two pictures out of date, left undrawn while out of sight.
    juce::RectangleList<int> iconsStale, shownStale;
    juce::Image drawnComposite, drawnOverlay;
    juce::RectangleList<int> overlayDirty;
    juce::Colour drawnGround;
    std::vector<IconLook> drawnLooks;
    std::vector<juce::Rectangle<int>> drawnBounds;
};
