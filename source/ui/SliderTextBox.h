#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The typed-level box of every slider that has one.
namespace SliderTextBox
{
// A double click into the box selects its whole text, so that what is typed next
// replaces it: the framework's editor would place the caret or select one word, and
// the typed level would be appended to the old one.
void selectAllOnDoubleClick(juce::Label& box);

// What a slider's text reader gives for text it cannot take: the level the slider
// has, so nothing changes, and a console line that says why.
double refuse(juce::Slider& slider, const juce::String& text);
} // namespace SliderTextBox
