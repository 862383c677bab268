#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>

// Pictures of a text button's background and label, each drawn once per size,
// colour and state and then copied: a grid of thousands of cells repaints from a
// few shared images instead of blurring a shadow and laying out text per cell.
// On a display scaled by a fraction the pictures would be resampled, so there it
// draws directly.
class CellPictureCache
{
public:
    using Painter = std::function<void(juce::Graphics&)>;

    // All a whole cell's picture depends on besides its size.
    struct CellKey
    {
        juce::uint64 background = 0; // the background's colour and state
        juce::uint32 textColour = 0;
        int flags = 0; // further state the painter reads (connected edges, marks)
        juce::String text;
        juce::Font font;

        bool operator==(const CellKey&) const = default;
    };

    // A whole cell in one picture of its exact physical size, so a repaint copies it
    // once without resampling: `paint` draws all the cell shows, and what it draws
    // past the cell's bounds is cut as a clip to them would cut it. Nothing is drawn
    // outside the bounds, so the cell may paint unclipped.
    void drawCell(juce::Graphics& g, const juce::Component& cell, const CellKey& key, const Painter& paint);

    // The background: `paint` draws it into the button's coordinates and may spill
    // up to `spill` pixels past its edges (a shadow). `key` names all it depends on.
    void drawBackground(juce::Graphics& g, const juce::Button& button, juce::uint64 key,
                        const Painter& paint);
    // The label: `paint` draws the button's text; `font` and `colour` are what it uses.
    void drawText(juce::Graphics& g, const juce::TextButton& button, const juce::Font& font,
                  juce::Colour colour, const Painter& paint);

    size_t size() const { return backgrounds.size() + texts.size() + cells.size(); }

    static constexpr int spill = 2;

private:
    using BackgroundKey = std::tuple<int, int, juce::uint64>;
    using TextKey = std::tuple<juce::String, int, int, juce::String, float, int, juce::uint32, int>;
    // Numbers first: most cells of a grid share them and differ in the label.
    using WholeKey =
        std::tuple<int, int, int, juce::uint64, juce::uint32, int, float, int, juce::String, juce::String>;
    // A label's picture, cut to the pixels its text covers.
    struct Label
    {
        juce::Image image;
        juce::Point<int> at;
    };

    static bool drawsDirectly(juce::Graphics& g);
    // The physical pixels per logical one when whole, else 0.
    static int wholeScale(juce::Graphics& g);
    // The smallest area holding every pixel that is not fully transparent.
    static juce::Rectangle<int> coveredArea(const juce::Image& picture);
    // Forgets every picture (and what each cell showed last).
    void clear();
    // Forgets everything once the pictures would hold more than this many bytes.
    void makeRoomFor(size_t bytes);

    std::map<BackgroundKey, juce::Image> backgrounds;
    std::map<TextKey, Label> texts;
    std::map<WholeKey, juce::Image> cells;
    // The picture each cell showed last and what it was drawn for: a grid repaint
    // mostly finds its cells as they were and skips the search by label.
    struct Shown
    {
        int scale = 0, width = 0, height = 0;
        CellKey key;
        juce::Image picture;
    };
    std::unordered_map<const juce::Component*, Shown> shown;
    size_t bytes = 0;
    static constexpr size_t maxBytes = 48u << 20;
};
