#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A component's picture kept in an image, as setBufferedToImage keeps it, but the
// stale part is held as a few rectangles: once many cells of a grid ask for a
// repaint, their areas merge into one bounding box. JUCE's own cache subtracts
// every repaint from a region and then clips each child to the hundreds of pieces
// left, which costs far more than painting the merged area once.
class CoarseComponentCache : public juce::CachedComponentImage
{
public:
    explicit CoarseComponentCache(juce::Component& owner) : owner(owner) {}

    // Gives `component` a cache of this kind (it owns it).
    static void install(juce::Component& component);

    void paint(juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate(const juce::Rectangle<int>& area) override;
    void releaseResources() override { image = {}; }

    // Above this many rectangles the stale area becomes their bounding box.
    static constexpr int maxPieces = 8;

private:
    juce::Component& owner;
    juce::Image image;
    juce::RectangleList<int> stale;
    float drawnScale = 1.0f;
};
