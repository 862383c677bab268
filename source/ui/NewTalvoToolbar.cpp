/*
 * Lays out a row of text buttons in two groups, one from the left edge and one against the right.
 * addButton only files a button into its group; resized then gives both groups one common width.
 */
#include "ui/NewTalvoToolbar.h"

#include "ui/ColourScheme.h"

TalvoButton::TalvoButton(const juce::String& text) : juce::TextButton(text, {}) {}

NewTalvoToolbar::NewTalvoToolbar() : ColouredBox(darkerColour)
{
    setSize(100, 40);
}

TalvoButton* NewTalvoToolbar::addButton(const juce::String& text, juce::Button::Listener* listener,
                                        bool rightAligned)
{
    auto* button = new TalvoButton(text);
    addAndMakeVisible(button);
    button->addListener(listener);
    (rightAligned ? rightButtons : leftButtons).add(button);
    listeners.add(listener);
    return button;
}

void NewTalvoToolbar::resized()
{
    const auto n = static_cast<unsigned>(leftButtons.size() + rightButtons.size());
    if (n == 0)
        return;
    const auto w = static_cast<unsigned>(getWidth());
    // Each button takes 80 pixels plus a 10 pixel gap; when they don't all fit, the width is
    // shared: 5 buttons in 400 pixels get 400 / 5 - 10 = 70.
    unsigned bw = 80;
    if (w < 90 * n)
        bw = w / n - 10;
    const int width = static_cast<int>(bw); // w / n below 10 wraps: such buttons get no width
    const int step = juce::jmax(0, width) + 10;
    const int shown = juce::jmax(0, width);

    int x = 5;
    for (auto* button : leftButtons)
    {
        button->setBounds(x, 5, shown, 30);
        x += step;
    }
    // The 5 leaves the last right-hand button ending 5 pixels before the edge, mirroring the left
    // margin.
    x = getWidth() - step * rightButtons.size() + 5;
    for (auto* button : rightButtons)
    {
        button->setBounds(x, 5, shown, 30);
        x += step;
    }
}

void NewTalvoToolbar::lookAndFeelChanged()
{
    colour = darkerColour;
    repaint();
}
