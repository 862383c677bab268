/*
 * Fills its whole area with one recorder and takes the main colour anew whenever the look and feel
 * changes.
 */
#include "programmer/RightPanel.h"

#include "programmer/RecorderComponent.h"
#include "ui/ColourScheme.h"

RightPanel::RightPanel(ProgrammerPanel& panel) : ColouredBox(mainColour)
{
    recorder = new RecorderComponent(panel);
    addAndMakeVisible(recorder);
}

void RightPanel::resized()
{
    recorder->setBounds(getLocalBounds());
}

void RightPanel::lookAndFeelChanged()
{
    colour = mainColour;
    repaint();
}
