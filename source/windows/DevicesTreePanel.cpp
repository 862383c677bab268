/*
 * Lays out the List tab and passes its toolbar's clicks to the shared button set, together with
 * the device numbers selected in the list.
 */
#include "windows/DevicesTreePanel.h"

#include "ui/ColourScheme.h"
#include "windows/DevicesTree.h"

DevicesTreePanel::DevicesTreePanel(DevicesWindow& window) : ColouredBox(mainColour)
{
    tree = new DevicesTree(window);
    toolbar = new NewTalvoToolbar();
    buttons.addLeft(*toolbar, this);
    buttons.addHelp(*toolbar, this);
    addAndMakeVisible(tree);
    addAndMakeVisible(toolbar);
}

void DevicesTreePanel::resized()
{
    toolbar->setBounds(0, 0, getWidth(), toolbar->getHeight());
    // In a panel lower than the toolbar the list gets height 0, not a negative one.
    tree->setBounds(0, toolbar->getHeight(), getWidth(), juce::jmax(0, getHeight() - toolbar->getHeight()));
}

void DevicesTreePanel::lookAndFeelChanged()
{
    // The box holds a copy of the scheme colour, which would otherwise stay the old one.
    colour = mainColour;
    repaint();
}

void DevicesTreePanel::buttonClicked(juce::Button* button)
{
    buttons.handle(button, *this, TRANS("Save selection as a group..."), TRANS("Enter a name for the group:"),
                   tree->getSelectedDeviceNumbers());
}
