#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class AttributePanel;
class FxStrip;
class TweakModel;

// The programmer's left side: the "Attributes" tab with the attribute editors and
// the "Effect Params" tab with the effect panel. It owns both panels. A switch of
// tab, the user's or the program's, leaves the keyboard focus where it is.
class LeftTabbedArea : public juce::TabbedComponent
{
public:
    LeftTabbedArea(AttributePanel* attributes, FxStrip* effects);
    ~LeftTabbedArea() override;

    // Builds the effect panel's controls for the effect tweak.
    void initFxPanel(const TweakModel& tweak);

    AttributePanel& getAttributePanel() { return *attributes; }
    FxStrip& getFxStrip() { return *effects; }

    void lookAndFeelChanged() override;
    void resized() override;
    void currentTabChanged(int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

private:
    AttributePanel* attributes;
    FxStrip* effects;
};
