// Value texts of effect-script parameters, as stored in shows and typed in the
// effect panel: every kind reads the text, and what it then writes must read back
// as the same value (a float to the six significant digits its text holds, and as
// the same text).
#include "FuzzSupport.h"

#include "base/LeadingInteger.h"
#include "scripting/PythonParam.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
// A text of six significant digits holds the value to within half a unit of its
// sixth digit, at most 5e-6 of the value; reading that text back into a float rounds
// once more, by up to half the float's step there (a whole step allowed, for a value
// read back across a power of two). A value below the smallest normal float holds
// less: that step is then the smallest subnormal.
bool withinSixDigits(float original, float readBack)
{
    const double a = original, b = readBack;
    const float larger =
        std::fabs(original) > std::fabs(readBack) ? std::fabs(original) : std::fabs(readBack);
    const double step =
        (double)std::nextafter(larger, std::numeric_limits<float>::infinity()) - (double)larger;
    return std::fabs(a - b) <= 5.0e-6 * std::fabs(a) + step;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The raw bytes as a C string, as the number reader gets them.
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const char* end = nullptr;
    leadingInt(raw.c_str(), &end);
    if (end < raw.c_str() || end > raw.c_str() + std::strlen(raw.c_str()))
        FuzzSupport::fail("number end outside the text", juce::String(raw.c_str()));

    const auto text = FuzzSupport::validText(data, size);
    if (!text)
        return -1;

    PythonParamFloat f("f", "", 0.0f, 1.0f, 0.5f, false);
    f.setValue(*text);
    PythonParamFloat f2("f", "", 0.0f, 1.0f, 0.25f, false);
    f2.setValue(f.getValue());
    if (!withinSixDigits(f.value, f2.value) || f2.getValue() != f.getValue())
        FuzzSupport::fail("float parameter does not read back", *text + " -> " + f.getValue());

    PythonParamInt i("i", "", 0, 10, 3);
    i.setValue(*text);
    PythonParamInt i2("i", "", 0, 10, 7);
    i2.setValue(i.getValue());
    if (i.value != i2.value)
        FuzzSupport::fail("int parameter does not read back", *text + " -> " + i.getValue());

    PythonParamRgb c("c", 1, 2, 3);
    c.setValue(*text);
    PythonParamRgb c2("c", 4, 5, 6);
    c2.setValue(c.getValue());
    if (c.red != c2.red || c.green != c2.green || c.blue != c2.blue)
        FuzzSupport::fail("colour parameter does not read back", *text + " -> " + c.getValue());

    PythonParamEnum e("e", {"one", "two", "three"}, 1);
    e.setValue(*text);
    PythonParamEnum e2("e", {"one", "two", "three"}, 2);
    e2.setValue(e.getValue());
    if (e.value != e2.value)
        FuzzSupport::fail("choice parameter does not read back", *text + " -> " + e.getValue());
    return 0;
}
