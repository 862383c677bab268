#pragma once

#include <juce_core/juce_core.h>

#include <concepts>
#include <cstddef>
#include <vector>

// One value for a `?` placeholder. Values never become part of SQL text; they are
// handed to SQLite with sqlite3_bind_*.
class DbValue
{
public:
    enum class Type
    {
        null,
        integer,
        real,
        text
    };

    DbValue(std::nullptr_t = nullptr) {}
    DbValue(bool value) : type(Type::integer), intValue(value ? 1 : 0) {}
    template <std::integral T>
    DbValue(T value) : type(Type::integer), intValue(static_cast<juce::int64>(value))
    {
    }
    DbValue(double value) : type(Type::real), realValue(value) {}
    // A float is stored as the double of its shortest decimal form, so 0.1f is
    // stored as 0.1 and not as 0.100000001490116.
    DbValue(float value);
    DbValue(const juce::String& value) : type(Type::text), textValue(value) {}
    DbValue(const char* value);

    Type getType() const { return type; }
    juce::int64 getInt() const { return intValue; }
    double getReal() const { return realValue; }
    const juce::String& getText() const { return textValue; }

    bool operator==(const DbValue&) const = default;

private:
    Type type = Type::null;
    juce::int64 intValue = 0;
    double realValue = 0.0;
    juce::String textValue;
};

using DbParams = std::vector<DbValue>;
