#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>

// What the cue dialogs accept from typed text. A text refused gives nothing after a
// console line that quotes it and names what the cell keeps (`keptText`).
class CueEditParsing
{
public:
    // A cue number as the table shows it: "4.5" (or "4,5") gives (4, 5), "4" and "4."
    // give (4, 0); no sign. Refused: anything after the number ("4.x"), a minor part
    // the table would show otherwise ("4.05" shows as 4.5), a negative number, a part
    // too large to hold.
    static std::optional<std::pair<int, int>> cueNumber(const juce::String& text,
                                                        const juce::String& keptText);
    // The typed number of seconds in `field` (a trailing "s" allowed, a decimal comma
    // read as a point), from 0 to a day (CueModel::maxTimeSeconds).
    static std::optional<float> time(const juce::String& field, const juce::String& text,
                                     const juce::String& keptText);
    // Whether the text starts with what a scan for a number would read as one: a sign,
    // a digit or a point and a digit, "inf" or "nan" (white space before aside). A
    // category cell leaves text that does not to its default, and refuses the rest
    // unless it is a time.
    static bool startsWithNumber(const juce::String& text);
    // A cuelist number: -1 (the next free one) for an empty text, else a whole number.
    static std::optional<int> cuelistNumber(const juce::String& text);
};
