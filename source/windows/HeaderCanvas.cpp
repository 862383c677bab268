/*
 * Lays out a titled panel and owns its two optional parts. setContent and setToolbar replace the
 * part they are given and end in resized, which places the title first, then the toolbar, and
 * leaves the remaining area to the content. Colours are copied into the label, so
 * lookAndFeelChanged has to copy them again after a scheme change.
 */
#include "windows/HeaderCanvas.h"

#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"

HeaderCanvas::HeaderCanvas(const juce::String& title)
{
    titleLabel.setText(title, juce::dontSendNotification);
    titleLabel.setJustificationType(juce::Justification::centred);
    titleLabel.setFont(AppFonts::arial(defFontSz));
    takeSchemeColours();
    addAndMakeVisible(titleLabel);
}

HeaderCanvas::~HeaderCanvas()
{
    // The content may refer to the toolbar's buttons: it goes first.
    content.reset();
    toolbar.reset();
}

void HeaderCanvas::setContent(juce::Component* newContent)
{
    // Deletes the previous content; a null argument just empties the area.
    content.reset(newContent);
    if (content != nullptr)
        addAndMakeVisible(*content);
    resized();
}

void HeaderCanvas::setToolbar(NewTalvoToolbar* newToolbar, bool atSide)
{
    toolbar.reset(newToolbar);
    toolbarAtSide = atSide;
    if (toolbar != nullptr)
        addAndMakeVisible(*toolbar);
    resized();
}

void HeaderCanvas::resized()
{
    const int w = getWidth(), h = getHeight(), th = titleHeight;
    titleLabel.setBounds(0, 0, w, th);
    // One pixel stays free under the title: at 300 x 200 the area is 0, 21, 300 x 179.
    juce::Rectangle<int> area(0, th + 1, w, h - th - 1);
    if (toolbar != nullptr)
    {
        if (toolbarAtSide)
        {
            // The toolbar keeps its own width at the side, or its own height on top, so that size
            // must be set before it is handed over. At 300 x 200, a side toolbar 40 wide leaves
            // 41, 21, 259 x 179, and a top one 24 high leaves 0, 45, 300 x 155.
            const int tw = toolbar->getWidth();
            toolbar->setBounds(0, th + 1, tw, h - th - 1);
            area = {tw + 1, th + 1, w - tw - 1, h - th - 1};
        }
        else
        {
            const int tbh = toolbar->getHeight();
            toolbar->setBounds(0, th + 1, w, tbh);
            area = {0, th + tbh + 1, w, h - th - tbh - 1};
        }
    }
    if (content != nullptr)
        content->setBounds(area);
}

void HeaderCanvas::lookAndFeelChanged()
{
    takeSchemeColours();
}

void HeaderCanvas::takeSchemeColours()
{
    titleLabel.setColour(juce::Label::backgroundColourId, lightestColour);
    titleLabel.setColour(juce::Label::textColourId, textInvColour);
}
