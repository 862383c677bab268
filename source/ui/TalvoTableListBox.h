#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Told of the wheel moves over a TalvoTableListBox.
class TalvoTableListBoxListener
{
public:
    virtual ~TalvoTableListBoxListener() = default;
    virtual void boxScrolled(float wheelDelta) = 0;
};

// A table list box that hands its mouse-wheel moves to its owner instead of scrolling.
class TalvoTableListBox : public juce::TableListBox
{
public:
    TalvoTableListBox(const juce::String& name, juce::TableListBoxModel* model);

    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override;

    TalvoTableListBoxListener* listener = nullptr;
};
