#pragma once

#include "base/TypedNumber.h"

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

// The value a text typed into the slider's box gives: a number read by `field` (named
// after the slider when the field has no name), or else a text the slider itself shows
// for one of its values ("Open", "Radio group : OFF"; case aside), which gives that
// value. A number beyond the field's range is held to its nearer end, as the slider
// holds any value. For other text, the slider's own value after a console line. `toValue` turns
// the number typed into the slider's value when the box shows another unit than the
// slider holds.
double read(juce::Slider& slider, const juce::String& text, TypedNumber field,
            const std::function<double(double)>& toValue = {});

// Makes a slider that shows its value as it holds it (with its text suffix) read its
// box the same way, in its own range and steps. `name` names the field in a refusal
// when the slider's own name is not what its box shows.
void readTypedNumbers(juce::Slider& slider, const juce::String& name = {});
} // namespace SliderTextBox
