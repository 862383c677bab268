#include "programmer/LeftTabbedArea.h"

#include "programmer/AttributePanel.h"
#include "programmer/FxStrip.h"
#include "ui/ColourScheme.h"

LeftTabbedArea::LeftTabbedArea(AttributePanel* attributes, FxStrip* effects)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop), attributes(attributes), effects(effects)
{
    setTabBarDepth(25);
    setOutline(0);
    // The tabs carry no content of their own: the framework brings a tab's content to
    // the front with the keyboard focus, which would take the keys of a command line
    // being typed whenever the program switches tabs. The panels are shown here.
    addTab(juce::translate("Attributes"), lighterColour, nullptr, false);
    addTab(juce::translate("Effect Params"), lighterColour, nullptr, false);
    addAndMakeVisible(attributes);
    addChildComponent(effects);
}

LeftTabbedArea::~LeftTabbedArea()
{
    delete attributes;
    delete effects;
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

void LeftTabbedArea::resized()
{
    juce::TabbedComponent::resized();
    const auto content = getLocalBounds().withTrimmedTop(getTabBarDepth());
    attributes->setBounds(content);
    effects->setBounds(content);
}

void LeftTabbedArea::currentTabChanged(int index, const juce::String&)
{
    attributes->setVisible(index == 0);
    effects->setVisible(index != 0);
}
