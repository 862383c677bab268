/*
 * Builds bound values from floats and C strings, the two conversions that need more than a plain
 * copy.
 */
#include "database/DbValue.h"

#include "base/Utf8Text.h"

#include <charconv>

DbValue::DbValue(float value) : type(Type::real), realValue(static_cast<double>(value))
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // On failure the value keeps the plain widened double set in the initializer.
    if (written.ec != std::errc())
        return;
    double shortest = 0.0;
    const auto read = std::from_chars(buffer, written.ptr, shortest);
    if (read.ec == std::errc())
        realValue = shortest;
}

DbValue::DbValue(const char* value)
{
    // A null pointer stays Type::null, whereas an empty string becomes text.
    if (value != nullptr)
    {
        type = Type::text;
        textValue = textFromCString(value);
    }
}
