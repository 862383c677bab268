/*
 * Converts the values of script parameters to and from the text that panel, show file and script
 * exchange. setValue() reads the number at the start of a text and does not apply the declared
 * limits; keepWithinRange() does that as a separate step, which the engine calls after setting
 * each value. Numbers are formatted and parsed without the C locale, so the decimal sign is a
 * point everywhere.
 */
#include "scripting/PythonParam.h"

#include "base/LeadingInteger.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace
{
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
} // namespace

PythonParamFloat::PythonParamFloat(const juce::String& n, const juce::String& l, float mn, float mx,
                                   float def, bool f)
    : PythonParam(n), minimum(mn), maximum(mx), defaultValue(def), flag(f ? 1 : 0), value(def), label(l)
{
}

juce::String PythonParamFloat::getValue() const
{
    // As a stream writes a double by default: general notation, six significant
    // digits. Stored shows hold this form.
    char buffer[64];
    // Six digits hide the float's rounding error: 0.1f is about 0.100000001 as a double and is
    // written as "0.1".
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), (double)value, std::chars_format::general, 6);
    return juce::String(buffer, (size_t)(result.ptr - buffer));
}

void PythonParamFloat::setValue(const juce::String& text)
{
    const std::string s = text.toStdString();
    const char* p = s.c_str();
    while (isBlank(*p))
        ++p;
    // from_chars does not accept a leading plus, so it is skipped here. In "+-5" it stays and the
    // text then counts as no number.
    if (*p == '+' && p[1] != '-')
        ++p;
    // Only plain decimal numbers count; "inf" and "nan" are not numbers here.
    const char* digits = (*p == '-') ? p + 1 : p;
    // Lets "-2", ".5" and "-.5" through; "abc" or a lone "." sets 0.
    if (!((*digits >= '0' && *digits <= '9') || (*digits == '.' && digits[1] >= '0' && digits[1] <= '9')))
    {
        value = 0.0f;
        return;
    }
    float parsed = 0.0f;
    const auto result = std::from_chars(p, s.c_str() + s.size(), parsed, std::chars_format::general);
    // Text after the number is ignored, so "2.5x" gives 2.5, while "1e99" overflows a float and
    // leaves the old value.
    if (result.ec == std::errc() && std::isfinite(parsed))
        value = parsed;
}

void PythonParamFloat::keepWithinRange()
{
    // Limits declared the wrong way round count as no range, since jlimit requires them in order.
    if (minimum <= maximum)
        value = juce::jlimit(minimum, maximum, value);
}

PythonParamInt::PythonParamInt(const juce::String& n, const juce::String& l, int mn, int mx, int def)
    : PythonParam(n), minimum(mn), maximum(mx), defaultValue(def), value(def), label(l)
{
}

juce::String PythonParamInt::getValue() const
{
    return juce::String(value);
}

void PythonParamInt::setValue(const juce::String& text)
{
    value = leadingInt(text.toRawUTF8());
}

void PythonParamInt::keepWithinRange()
{
    if (minimum <= maximum)
        value = juce::jlimit(minimum, maximum, value);
}

PythonParamRgb::PythonParamRgb(const juce::String& n, int r, int g, int b)
    : PythonParam(n), red(r), green(g), blue(b)
{
}

juce::String PythonParamRgb::getValue() const
{
    return juce::String(red) + ":" + juce::String(green) + ":" + juce::String(blue);
}

// Each component is stored as soon as it is read: "10:20" sets red and green and keeps blue.
void PythonParamRgb::setValue(const juce::String& text)
{
    int* components[] = {&red, &green, &blue};
    const char* p = text.toRawUTF8();
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
        {
            if (*p != ':')
                return;
            ++p;
        }
        const char* end = nullptr;
        const int v = leadingInt(p, &end);
        // No number was found at this position, as in the middle of "10::5"; this component and
        // the later ones keep their values.
        if (end == p)
            return;
        *components[i] = v;
        p = end;
    }
}

PythonParamEnum::PythonParamEnum(const juce::String& n, const juce::StringArray& opts, int def)
    : PythonParam(n), options(opts), defaultValue(def), value(def)
{
}

// The text is the stored number, not the wording of the option.
juce::String PythonParamEnum::getValue() const
{
    return juce::String(value);
}

void PythonParamEnum::setValue(const juce::String& text)
{
    value = leadingInt(text.toRawUTF8());
}
