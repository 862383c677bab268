#include "programmer/LeftTabbedArea.h"

#include "programmer/AttributePanel.h"
#include "programmer/FxStrip.h"
#include "ui/ColourScheme.h"

LeftTabbedArea::LeftTabbedArea(AttributePanel* attributes, FxStrip* effects)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop), attributes(attributes), effects(effects)
{
    setTabBarDepth(25);
    setOutline(0);
    addTab(juce::translate("Attributes"), lighterColour, attributes, true);
    addTab(juce::translate("Effect Params"), lighterColour, effects, true);
}

void LeftTabbedArea::initFxPanel(const TweakModel& tweak)
{
    effects->initFxPanel(tweak);
}

void LeftTabbedArea::lookAndFeelChanged()
{
    juce::TabbedComponent::lookAndFeelChanged();
    for (int i = 0; i < getNumTabs(); ++i)
        if (getTabBackgroundColour(i) != lighterColour)
        {
            setTabBackgroundColour(i, lighterColour);
            repaint();
        }
}

void LeftTabbedArea::currentTabChanged(int index, const juce::String&)
{
    attributes->setVisible(index == 0);
    effects->setVisible(index != 0);
}
