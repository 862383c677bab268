#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <tuple>
#include <vector>

// The coverage of a stage-plan beam: a pie whose radial gradient fades from full at
// the icon centre to nothing at `fadeOut`, cut where it has faded. The gradient is
// the dearest part of a plan repaint, and a chase changes only a beam's colour, so
// each shape is drawn once into an alpha mask and blended in any colour after that.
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

    // Blends `colour` through the shape's mask, centred at `centre`, into `target`
    // (RGB or ARGB) within `clip`.
    void blend(juce::Image& target, const juce::RectangleList<int>& clip, const Shape& shape,
               juce::Point<int> centre, juce::Colour colour);

    // The path the mask covers, centred at the origin.
    static juce::Path pathOf(const Shape& shape);

private:
    struct Mask
    {
        juce::Image alpha;                      // single channel
        juce::Point<int> at;                    // its top left, relative to the centre
        std::vector<std::pair<int, int>> spans; // per row: first and past-last covered x
    };
    const Mask& maskOf(const Shape& shape);

    std::map<Shape, Mask> masks;
    size_t bytes = 0;
    // Beyond this the masks are dropped and drawn again as needed.
    static constexpr size_t maxBytes = 64u << 20;
};
