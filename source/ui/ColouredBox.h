#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A panel filled with one colour. It owns its children: they are deleted with it.
class ColouredBox : public juce::Component
{
public:
    explicit ColouredBox(juce::Colour colour);
    ~ColouredBox() override;

    void paint(juce::Graphics& g) override;

    juce::Colour colour;
};

// A scrolling viewport filled with one colour.
class ColouredViewport : public juce::Viewport
{
public:
    explicit ColouredViewport(juce::Colour colour);

    void paint(juce::Graphics& g) override;

    juce::Colour colour;
};
