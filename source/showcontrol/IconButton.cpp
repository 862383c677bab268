/*
 * Draws the normal button background and fills a path on top of it, at half opacity when disabled.
 */
#include "showcontrol/IconButton.h"

#include "ui/ColourScheme.h"

IconButton::IconButton(const juce::String& tooltip, juce::Path path, float iconInset)
    : juce::TextButton(juce::String()), icon(std::move(path)), inset(iconInset)
{
    setTooltip(tooltip);
}

void IconButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    auto& lf = getLookAndFeel();
    const auto colour =
        findColour(getToggleState() ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
    lf.drawButtonBackground(g, *this, colour, highlighted, down);
    const auto area = getLocalBounds().toFloat().reduced(inset);
    g.setColour(textColour.withMultipliedAlpha(isEnabled() ? 1.0f : 0.5f));
    // The icon keeps its proportions inside a square at the left: 40 pixels high with an inset of
    // 4 leaves 32 by 32.
    g.fillPath(icon, icon.getTransformToScaleToFit(area.withWidth(area.getHeight()), true));
}
