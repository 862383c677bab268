/*
 * Turns typed text into cue numbers, times and cuelist numbers, leaving the range check to
 * TypedNumber. cueNumber adds a second pass over the text, since its two parts are separate
 * integers and not a decimal fraction. For category cells startsWithNumber runs before time and
 * decides whether the text clears the cell or has to parse.
 */
#include "cuelists/CueEditParsing.h"

#include "base/TypedNumber.h"
#include "database/CueModel.h"

#include <limits>

std::optional<std::pair<int, int>> CueEditParsing::cueNumber(const juce::String& text,
                                                             const juce::String& keptText)
{
    const TypedNumber field{juce::translate("Cue number"), {}, 0.0, (double)std::numeric_limits<int>::max()};
    if (!field.read(text, keptText))
        return std::nullopt;
    // The number is well formed, so its text is digits with at most one point.
    const auto digits = text.trim().trimCharactersAtStart("+").trimStart().replaceCharacter(',', '.');
    // Split as text because a double cannot tell 2.10 from 2.1, whose minor parts are 10 and 1.
    // Without a point minorText is empty and reads as 0, so "4" gives (4, 0).
    const auto minorText = digits.fromFirstOccurrenceOf(".", false, false);
    const auto majorText = digits.upToFirstOccurrenceOf(".", false, false);
    const bool minorShowsAsTyped = !minorText.startsWithChar('0') || minorText.containsOnly("0");
    // Nine digits keep the minor part at 999999999 or less, which fits an int. "4.00" passes as
    // (4, 0), but ".5" has no major part and is refused.
    if (majorText.isEmpty() || minorText.length() > 9 || !minorShowsAsTyped)
    {
        // A number, but not one a cue can have: 2.01 would show as 2.1, another cue.
        TypedNumber::refuse(field.name, text, keptText,
                            juce::translate("is no cue number: a whole number, or two joined by a point, "
                                            "the second without leading zeros and at most 9 digits (2, 2.1, "
                                            "2.15)"));
        return std::nullopt;
    }
    return std::pair{majorText.getIntValue(), minorText.getIntValue()};
}

std::optional<float> CueEditParsing::time(const juce::String& field, const juce::String& text,
                                          const juce::String& keptText)
{
    if (const auto seconds = TypedNumber{field, "s", 0.0, CueModel::maxTimeSeconds}.read(text, keptText))
        return (float)*seconds;
    return std::nullopt;
}

bool CueEditParsing::startsWithNumber(const juce::String& text)
{
    auto t = text.trimStart();
    if (t.startsWithChar('+') || t.startsWithChar('-'))
        t = t.substring(1);
    if (t.startsWithIgnoreCase("inf") || t.startsWithIgnoreCase("nan"))
        return true;
    if (t.startsWithChar('.'))
        t = t.substring(1);
    // On empty text t[0] is the terminating null, so a cleared field or a lone sign gives false,
    // while "-.5" gives true.
    return juce::CharacterFunctions::isDigit(t[0]);
}

std::optional<int> CueEditParsing::cuelistNumber(const juce::String& text)
{
    int number = -1;
    if (!TypedNumber::readOptionalWhole(juce::translate("Cuelist number"), text, juce::translate("nothing"),
                                        number))
        return std::nullopt;
    return number;
}
