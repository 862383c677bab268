#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>

// What the cue dialogs accept from typed text.
class CueEditParsing
{
public:
    // "4.5" gives (4, 5); "4", "4." and "4.x" give (4, 0); leading blanks are skipped;
    // no leading number gives nothing.
    static std::optional<std::pair<int, int>> cueNumber(const juce::String& text);
    // The first number of the text in seconds; nothing when there is none or it is
    // not a finite time from 0 to a day (CueModel::maxTimeSeconds).
    static std::optional<float> time(const juce::String& text);
    // Whether the text starts (after blanks) with something read as a number, a
    // refused one ("nan", "-1") included.
    static bool startsWithNumber(const juce::String& text);
    // A cuelist number: -1 (the next free one) for an empty text, the leading integer
    // otherwise; nothing for a text that does not start with one.
    static std::optional<int> cuelistNumber(const juce::String& text);
};
