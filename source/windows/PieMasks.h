#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <tuple>
#include <vector>

// The coverage of what a stage-plan icon paints: its beam and wedge pies, its body
// and its pan/tilt dot. A pie's radial gradient fades from full at the icon centre
// to nothing at `fadeOut`, cut where it has faded. The gradient is the dearest part
// of a plan repaint and a chase changes only colours, so each shape is drawn once
// into an alpha mask and blended in any colour after that.
class PieMasks
{
public:
    // A pie relative to its centre (view pixels): the ellipse's box, the fade-out
    // point, the cut diameter and the angles.
    struct Shape
    {
        juce::Rectangle<int> ellipse;
        juce::Point<int> fadeOut;
        float cut = 0.0f, from = 0.0f, to = 0.0f;

        auto tied() const
        {
            return std::make_tuple(ellipse.getX(), ellipse.getY(), ellipse.getWidth(), ellipse.getHeight(),
                                   fadeOut.x, fadeOut.y, cut, from, to);
        }
        bool operator<(const Shape& o) const { return tied() < o.tied(); }
    };

    // A solid shape filled from its top left corner: a rectangle with corners of
    // `radius` (0 for square ones), or an ellipse.
    struct Solid
    {
        bool ellipse = false;
        int width = 0, height = 0, radius = 0;

        auto tied() const { return std::make_tuple(ellipse, width, height, radius); }
        bool operator<(const Solid& o) const { return tied() < o.tied(); }
    };

    // Blends `colour` through the shape's mask, centred at `centre`, into `target`
    // (RGB or ARGB) within `clip`.
    void blend(juce::Image& target, const juce::RectangleList<int>& clip, const Shape& shape,
               juce::Point<int> centre, juce::Colour colour);
    // The same for a solid shape with its top left at `topLeft`.
    void blend(juce::Image& target, const juce::RectangleList<int>& clip, const Solid& solid,
               juce::Point<int> topLeft, juce::Colour colour);

    // The area of the shape's mask, relative to its centre: its path's bounds and
    // a pixel round them.
    juce::Rectangle<int> areaOf(const Shape& shape)
    {
        const auto& mask = maskOf(shape);
        return {mask.at.x, mask.at.y, mask.alpha.getWidth(), mask.alpha.getHeight()};
    }

    // The path the mask covers, centred at the origin.
    static juce::Path pathOf(const Shape& shape);
    // The path of a solid shape, its top left at the origin.
    static juce::Path pathOf(const Solid& solid);

private:
    struct Mask
    {
        juce::Image alpha;                      // single channel
        juce::Point<int> at;                    // its top left, relative to the shape's origin
        std::vector<std::pair<int, int>> spans; // per row: first and past-last covered x
    };
    const Mask& maskOf(const Shape& shape);
    const Mask& maskOf(const Solid& solid);
    // Fills `path` into a new mask with `fill` (a gradient or white).
    static Mask render(const juce::Path& path, const juce::FillType& fill);
    // Counts a new mask against the limit, dropping every mask when it is passed.
    void account(const Mask& mask);
    static void blend(juce::Image& target, const juce::RectangleList<int>& clip, const Mask& mask,
                      juce::Point<int> origin, juce::Colour colour);

    std::map<Shape, Mask> masks;
    std::map<Solid, Mask> solids;
    size_t bytes = 0;
    // Beyond this the masks are dropped and drawn again as needed.
    static constexpr size_t maxBytes = 64u << 20;
};
