/*
 * Builds three trigger pages over the same list of rows and passes loading and saving on to each.
 * Only the MIDI page is told whether ranges are allowed.
 */
#include "ui/EventTabs.h"

#include "ui/ColourScheme.h"

EventTabs::EventTabs(const std::vector<DbModel*>& list, bool allowMidiRanges)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop), items(list),
      keyboardPage(new TriggerComp(triggerKeyboard, list)),
      midiPage(new TriggerComp(triggerMidi, list, allowMidiRanges)),
      wingPage(new TriggerComp(triggerWingEvent, list))
{
    setTabBarDepth(25);
    setOutline(0);
    // The final true hands the page to the tabs, which delete it; the member pointer only borrows
    // it.
    addTab(juce::translate("Keyboard"), lighterColour, keyboardPage, true);
    addTab(juce::translate("MIDI"), lighterColour, midiPage, true);
    addTab(juce::translate("Torvex Wing"), lighterColour, wingPage, true);
}

void EventTabs::doLoad()
{
    keyboardPage->doLoad();
    midiPage->doLoad();
    wingPage->doLoad();
}

void EventTabs::doSave()
{
    keyboardPage->doSave();
    midiPage->doSave();
    wingPage->doSave();
}

void EventTabs::lookAndFeelChanged()
{
    // Each tab keeps its own copy of the colour, so lighterColour must already hold the new scheme
    // here.
    juce::TabbedComponent::lookAndFeelChanged();
    for (int i = 0; i < getNumTabs(); ++i)
        setTabBackgroundColour(i, lighterColour);
}
