/*
 * Draws each tree row as one line of text, swapping the scheme's text and darkest colours when it
 * is selected.
 */
#include "ui/TalvoTreeView.h"

#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"

TalvoTreeView::TalvoTreeView() : juce::TreeView(juce::String())
{
    setOpenCloseButtonsVisible(true);
}

void TalvoTreeItem::paintItem(juce::Graphics& g, int width, int height)
{
    g.setFont(AppFonts::arial(defFontSz));
    if (isSelected())
    {
        g.fillAll(textColour);
        g.setColour(darkestColour);
    }
    else
    {
        g.setColour(textColour);
    }
    // The width loses the same 4 pixels as the left inset, so long text is cut with an ellipsis at
    // the row's edge.
    g.drawText(text, 4, 0, width - 4, height, juce::Justification::centredLeft, true);
}
