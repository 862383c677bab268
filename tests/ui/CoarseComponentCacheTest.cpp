#include "ui/CoarseComponentCache.h"

#include <gtest/gtest.h>

namespace
{
struct FilledBox : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(colour); }
    juce::Colour colour;
};

struct WhiteBackdrop : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::white); }
};
} // namespace

// The kept picture holds what the component says it paints: once a box that filled
// itself turns translucent, what lies behind it shows through again.
TEST(CoarseComponentCache, FollowsTheOwnerFromOpaqueToTranslucent)
{
    WhiteBackdrop backdrop;
    backdrop.setSize(20, 20);
    FilledBox box;
    box.setBounds(0, 0, 20, 20);
    backdrop.addAndMakeVisible(box);
    CoarseComponentCache::install(box);

    box.colour = juce::Colours::red;
    box.setOpaque(true);
    EXPECT_EQ(backdrop.createComponentSnapshot(backdrop.getLocalBounds()).getPixelAt(10, 10),
              juce::Colours::red);

    box.colour = juce::Colour(0x800000ff);
    box.setOpaque(false);
    box.repaint();
    const auto seen = backdrop.createComponentSnapshot(backdrop.getLocalBounds()).getPixelAt(10, 10);
    EXPECT_NEAR(seen.getRed(), 0x7f, 2);
    EXPECT_NEAR(seen.getGreen(), 0x7f, 2);
    EXPECT_NEAR(seen.getBlue(), 0xff, 2);
}
