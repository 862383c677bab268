/*
 * Paints a panel and a viewport in one flat colour.
 */
#include "ui/ColouredBox.h"

ColouredBox::ColouredBox(juce::Colour c) : juce::Component("ColouredBox"), colour(c) {}

ColouredBox::~ColouredBox()
{
    // Goes from the last child down, so that removing one does not shift those still to come.
    for (int i = getNumChildComponents(); --i >= 0;)
    {
        auto* child = getChildComponent(i);
        removeChildComponent(i);
        delete child;
    }
}

void ColouredBox::paint(juce::Graphics& g)
{
    g.fillAll(colour);
}

ColouredViewport::ColouredViewport(juce::Colour c) : juce::Viewport("ColouredViewport"), colour(c) {}

void ColouredViewport::paint(juce::Graphics& g)
{
    g.fillAll(colour);
}
