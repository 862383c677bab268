#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// What an operator types into a field that holds a number: a slider's box, a property
// row, a dialog's field. Each field reads its text here, so that a slip of the keys
// never reaches the light as some other number (the framework reads "abc" as 0).
struct TypedNumber
{
    // The field's name in the console line, the unit its text shows ("%", "s"; may be
    // empty) and the range it holds.
    juce::String name;
    juce::String unit;
    double minimum = 0.0;
    double maximum = 0.0;
    // Steps from the minimum the field holds (1: whole numbers); 0 for any.
    double step = 0.0;
    // Another unit the field's text shows, and what one of it is in `unit` (the tempo
    // shows "75%" beside its beats a minute).
    juce::String otherUnit = {};
    double otherUnitSize = 1.0;
    // A number outside the range is held to the nearer end, as a slider holds a value
    // set beyond its own range, where the field's range is a limit and not a check.
    bool heldToRange = false;

    // A field whose every number is taken as typed (its readers hold it to what they
    // use): only text that is no number is refused. Whole numbers are those an int
    // holds.
    static TypedNumber anyNumber(const juce::String& name, const juce::String& unit = {});
    static TypedNumber anyWholeNumber(const juce::String& name);

    // The number the text gives, in `unit`. Nothing, after a console line naming the
    // field, the text and `keptText` (what the field keeps), for text that is no
    // number, a number outside the range (the line names the range; unless the field
    // holds it to its range) or a fraction in a field of whole steps: a typed number is
    // taken as it stands or not at all, never as some nearby number. A fractional step
    // rounds to the nearest step.
    std::optional<double> read(const juce::String& text, const juce::String& keptText) const;

    // A number with white space around: an optional sign, digits with at most one
    // decimal point, optionally followed by the unit, with or without a space, or by
    // its first words ("2s" where the unit is "s fade in"). A decimal comma is read as
    // a point ("1,5" is 1.5) except before exactly three digits ("1,000" may be a
    // thousand). Nothing for anything else: letters, a second number, a unit that is
    // not the field's ("75%" where the unit is not "%"), an exponent, a number too
    // large to hold.
    static std::optional<double> parse(const juce::String& text, const juce::String& unit = {});

    // The range as the console names it ("0 to 100 %").
    juce::String rangeText() const;

    // An optional whole-number field of a form (a library item's number). Blank text
    // gives no number and leaves `number` as it is; a whole number is taken; any other
    // text, a fraction included, is refused with the console line and gives false.
    static bool readOptionalWhole(const juce::String& name, const juce::String& text,
                                  const juce::String& keptText, int& number);

    // The console line of a refused text; `why` says what is wrong with it ("is not a
    // value" when empty).
    static void refuse(const juce::String& name, const juce::String& text, const juce::String& keptText,
                       const juce::String& why = {});

    // Told of each refusal's console line, on the thread that read the text: a program
    // whose console is never seen (ombra-player) shows the line its own way.
    struct RefusalListener
    {
        virtual ~RefusalListener() = default;
        virtual void typedTextRefused(const juce::String& line) = 0;
    };
    // Installs the listener (null removes it); the caller keeps it alive until removed.
    static void setRefusalListener(RefusalListener* listener);

    // A number read as text again: whole steps without a point, others as short as
    // they read back ("1.5", not "1.50000").
    juce::String text(double value) const;
};
