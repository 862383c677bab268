#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <functional>

// A colour row: a colour picker showing only its colour-space view. Every change the
// picker reports goes to `changed` with full opacity.
class ColourPropertyComponent : public juce::PropertyComponent, public juce::ChangeListener
{
public:
    ColourPropertyComponent(const juce::String& name, juce::Colour initial,
                            std::function<void(juce::Colour)> changed);
    ~ColourPropertyComponent() override;

    void refresh() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    juce::ColourSelector& getSelector() { return *colourSelector; }

private:
    std::unique_ptr<juce::ColourSelector> colourSelector;
    const std::function<void(juce::Colour)> changed;
};
