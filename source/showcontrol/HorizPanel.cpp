/*
 * Shares the width between the two panels through a stretchable layout of three items: buttons,
 * bar and faders.
 */
#include "showcontrol/HorizPanel.h"

#include "ui/ColourScheme.h"

HorizPanel::HorizPanel(juce::Component& b, juce::Component& f, bool showButtons, bool showFaders)
    : buttons(b), faders(f), bar(&layout, 1, true)
{
    addAndMakeVisible(leftButtons);
    leftButtons.addAndMakeVisible(buttons);
    addAndMakeVisible(faders);
    addAndMakeVisible(bar);
    if (showButtons && showFaders)
    {
        // Negative sizes are shares of the whole, positive ones pixels: the buttons may take 10 to
        // 80 percent and prefer 60, beside a bar of 6 pixels.
        layout.setItemLayout(0, -0.1, -0.8, -0.6);
        layout.setItemLayout(1, 6, 6, 6);
        layout.setItemLayout(2, -0.1, -0.8, -0.4);
    }
    else if (showButtons)
    {
        layout.setItemLayout(0, -1.0, -1.0, -1.0);
        layout.setItemLayout(1, 0, 0, 0);
        layout.setItemLayout(2, 0, 0, 0);
    }
    else
    {
        layout.setItemLayout(0, 0, 0, 0);
        layout.setItemLayout(1, 0, 0, 0);
        layout.setItemLayout(2, -1.0, -1.0, -1.0);
    }
}

void HorizPanel::paint(juce::Graphics& g)
{
    g.fillAll(lighterColour);
    g.setColour(darkerColour);
    g.fillRect(leftButtons.getBounds());
}

void HorizPanel::resized()
{
    juce::Component* items[] = {&leftButtons, &bar, &faders};
    // The order must match the item numbers set in the constructor, where the bar moves item 1.
    layout.layOutComponents(items, 3, 0, 0, getWidth(), getHeight(), false, true);
    buttons.setBounds(leftButtons.getLocalBounds());
}
