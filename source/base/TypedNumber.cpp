/*
 * Turns typed text into a number a field can hold, or refuses it with a console line. read()
 * drives the work: parse() strips the unit and checks the characters, then read() applies the
 * second unit, the range and the step in that order. Each refusal ends in say(), which logs the
 * line with a beep and passes it to the listener. rangeText() and text() go the other way, from
 * numbers to what the operator reads.
 */
#include "base/TypedNumber.h"

#include "base/TermMsg.h"

#include <atomic>
#include <cmath>
#include <limits>

namespace
{
// Atomic because say() loads it without a lock; while it is null a refusal goes to the console
// alone.
std::atomic<TypedNumber::RefusalListener*> refusalListener{nullptr};

void say(const juce::String& name, const juce::String& text, const juce::String& why,
         const juce::String& keptText)
{
    // Gives a line such as: Fade: "abc" is not a value (2.5 kept). The typed text is cut to 40
    // characters.
    const auto line = name + ": \"" + text.substring(0, 40) + "\" " + why + " (" + keptText + " " +
                      juce::translate("kept") + ")";
    TermMsg(line, true);
    if (auto* listener = refusalListener.load())
        listener->typedTextRefused(line);
}

bool whole(double step)
{
    return step > 0.0 && step == std::floor(step);
}

// The unit's endings a number may carry: the whole unit, then its first words ("s fade
// in", "s fade", "s"), longest first.
juce::StringArray unitEndings(const juce::String& unit)
{
    juce::StringArray words;
    words.addTokens(unit.trim(), true);
    words.removeEmptyStrings();
    juce::StringArray endings;
    for (int n = words.size(); n > 0; --n)
    {
        juce::StringArray first(words);
        first.removeRange(n, words.size());
        endings.add(first.joinIntoString(" "));
    }
    return endings;
}
} // namespace

std::optional<double> TypedNumber::read(const juce::String& text, const juce::String& keptText) const
{
    // The field's own unit is tried first, so a bare "75" counts in that unit. With "%" as the
    // other unit and a size of 1.2, "75%" fails here and then becomes 75 * 1.2 = 90.
    auto number = parse(text, unit);
    if (!number && otherUnit.isNotEmpty())
        if (const auto other = parse(text, otherUnit))
            number = *other * otherUnitSize;
    if (!number)
    {
        refuse(name, text, keptText);
        return std::nullopt;
    }
    // A hair of slack for a bound or a unit held in single precision (the tempo's
    // 30 bpm and its 1.2 bpm a percent are float products). Whole numbers are exact:
    // relative slack would take one past a large bound as the bound.
    const double slack = whole(step) ? 0.0 : 1e-6 * juce::jmax(1.0, std::abs(*number));
    if (!heldToRange && (*number < minimum - slack || *number > maximum + slack))
    {
        say(name, text, juce::translate("is outside") + " " + rangeText(), keptText);
        return std::nullopt;
    }
    // Brings back a number that passed within the slack, and does the holding when heldToRange let
    // it skip the check.
    auto value = juce::jlimit(minimum, maximum, *number);
    if (step > 0.0)
    {
        // Steps count from the minimum, not from 0. In a range from 0 with step 0.25, 0.3 is 1.2
        // steps and becomes 0.25.
        const double steps = (value - minimum) / step;
        if (whole(step) && std::abs(steps - std::round(steps)) > 1e-9)
        {
            say(name, text, juce::translate("is no whole number"), keptText);
            return std::nullopt;
        }
        // Rounding can pass the end when the range is no multiple of the step: from 0 to 1 in
        // steps of 0.6, 1 rounds to two steps, 1.2, and is held to 1.
        value = juce::jlimit(minimum, maximum, minimum + std::round(steps) * step);
    }
    return value;
}

std::optional<double> TypedNumber::parse(const juce::String& text, const juce::String& unit)
{
    auto number = text.trim();
    for (const auto& ending : unitEndings(unit))
        if (number.endsWithIgnoreCase(ending))
        {
            number = number.dropLastCharacters(ending.length()).trimEnd();
            break;
        }
    // Closes the gap after a sign, so "- 5" reads as "-5".
    if (number.startsWithChar('+') || number.startsWithChar('-'))
        number = number.substring(0, 1) + number.substring(1).trimStart();

    const auto digits = number.trimCharactersAtStart("+-");
    // At most one sign may have been trimmed, so "--5" fails. containsOnly() accepts an empty
    // string, which is why the digits are counted further down.
    if (number.length() - digits.length() > 1 || !digits.containsOnly("0123456789.,"))
        return std::nullopt;
    const int point = digits.indexOfAnyOf(".,");
    if (point >= 0 && digits.substring(point + 1).containsAnyOf(".,"))
        return std::nullopt;
    // Refuses a text with no digit, such as "", "-" or "."; ".5" and "5." pass.
    if (digits.length() == (point >= 0 ? 1 : 0))
        return std::nullopt;
    // "0,125" is refused too, while "1.000" is read as 1.
    if (point >= 0 && digits[point] == ',' && digits.length() - point - 1 == 3)
        return std::nullopt;

    const double value = number.replaceCharacter(',', '.').getDoubleValue();
    // Exponents are already out, so only a very long run of digits can overflow to infinity here.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

TypedNumber TypedNumber::anyNumber(const juce::String& name, const juce::String& unit)
{
    // lowest() is the most negative double; min() would be the smallest positive one and shut out
    // 0 and below.
    return TypedNumber{name, unit, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max()};
}

TypedNumber TypedNumber::anyWholeNumber(const juce::String& name)
{
    return TypedNumber{
        name, {}, (double)std::numeric_limits<int>::min(), (double)std::numeric_limits<int>::max(), 1.0};
}

bool TypedNumber::readOptionalWhole(const juce::String& name, const juce::String& text,
                                    const juce::String& keptText, int& number)
{
    // Blank and accepted text both return true; a caller that must tell them apart has to look at
    // the number.
    if (text.trim().isEmpty())
        return true;
    // Parsed without a unit, so "5 %" is refused. The int bounds are tested before the cast, which
    // is undefined for a double outside them.
    const auto value = parse(text);
    if (!value || *value != std::floor(*value) || *value < (double)std::numeric_limits<int>::min() ||
        *value > (double)std::numeric_limits<int>::max())
    {
        refuse(name, text, keptText);
        return false;
    }
    number = (int)*value;
    return true;
}

void TypedNumber::refuse(const juce::String& name, const juce::String& text, const juce::String& keptText,
                         const juce::String& why)
{
    say(name, text, why.isNotEmpty() ? why : juce::translate("is not a value"), keptText);
}

juce::String TypedNumber::rangeText() const
{
    const TypedNumber shown{name, unit, minimum, maximum, whole(step) ? step : 0.0};
    auto range = shown.text(minimum) + " " + juce::translate("to") + " " + shown.text(maximum);
    if (unit.trim().isNotEmpty())
    {
        // Its shortest form ("s" of "s fade in"), but whole where that would cut a
        // bracket: "(Beam degrees)", not "(Beam".
        const auto endings = unitEndings(unit);
        // The endings run longest first, so the last is the shortest. A blank unit has none, hence
        // the check around this block.
        const auto& shortest = endings[endings.size() - 1];
        range << " " << (shortest.containsChar('(') && !shortest.containsChar(')') ? unit.trim() : shortest);
    }
    return range;
}

juce::String TypedNumber::text(double value) const
{
    if (whole(step))
        return juce::String((juce::int64)std::llround(value));
    // Zeros go first, then the point: "100.000000" becomes "100." and then "100". Trimming both in
    // one pass would leave "1".
    return juce::String(value, 6).trimCharactersAtEnd("0").trimCharactersAtEnd(".");
}

void TypedNumber::setRefusalListener(RefusalListener* listener)
{
    refusalListener.store(listener);
}
