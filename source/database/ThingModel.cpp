/*
 * Keeps named show settings as text rows in the Things table and turns them back into int, float
 * or string. All reading by name goes through getThings, which puts the row id and a bar in front
 * of the value. The int and float readers therefore step over that prefix with skipKey before they
 * parse, and the string reader cuts at the last bar. The plain setters all end in saveThings,
 * which deletes the name's rows before it inserts, so a name set that way holds one value. The
 * identifier pair works on single rows and bypasses that prefix.
 */
#include "database/ThingModel.h"

#include "base/LeadingInteger.h"
#include "database/TalvoDatabase.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace
{
// Reads the leading "%d" of the text at pos the way scanf does (blanks, sign,
// digits), clamped to int; false when no digit follows.
bool scanInt(const juce::String& text, int& pos, int& value)
{
    const auto utf8 = text.toStdString();
    // pos counts UTF-8 bytes, not characters, so it is applied to the converted string and
    // advanced by a byte difference.
    const char* start = utf8.c_str() + pos;
    const char* end = nullptr;
    const int read = leadingInt(start, &end);
    // Nothing was consumed, so there is no number; pos and value keep what the caller put in.
    if (end == start)
        return false;
    value = read;
    pos += static_cast<int>(end - start);
    return true;
}

// "%f" the same way, independent of the process locale. Non-finite values count
// as unreadable.
bool scanFloat(const std::string& utf8, size_t pos, float& value)
{
    // std::from_chars skips no blanks and accepts no plus sign, so both are stepped over here.
    while (pos < utf8.size() && std::isspace(static_cast<unsigned char>(utf8[pos])))
        ++pos;
    if (pos < utf8.size() && utf8[pos] == '+')
        ++pos;
    double parsed = 0.0;
    const auto result = std::from_chars(utf8.data() + pos, utf8.data() + utf8.size(), parsed);
    if (result.ec != std::errc() || !std::isfinite(parsed))
        return false;
    // A text such as 1e300 is finite as a double but not as a float, hence the second test. value
    // is already overwritten by then, so a caller must not use it after false.
    value = static_cast<float>(parsed);
    return std::isfinite(value);
}

// The "%d|" at the front of a row text; returns the position after the bar, or -1.
int skipKey(const juce::String& row)
{
    // For "12|0.5" scanInt leaves pos at 2, the bar is found there and 3 is returned, the index of
    // the value's first byte.
    int pos = 0;
    int key = 0;
    if (!scanInt(row, pos, key))
        return -1;
    const auto utf8 = row.toStdString();
    if (static_cast<size_t>(pos) >= utf8.size() || utf8[static_cast<size_t>(pos)] != '|')
        return -1;
    return pos + 1;
}
} // namespace

ThingModel::ThingModel(int rowId) : DbModel(rowId, "Things", "ThingID") {}

std::vector<juce::String> ThingModel::getThings(const juce::String& name)
{
    auto* database = TalvoDatabase::getInstance();
    if (!database->isOpen)
        return {};
    // The id in front is what skipKey expects; changing this row form breaks the int and float
    // readers.
    return database->readRows<juce::String>(
        "SELECT ThingID,Value FROM Things WHERE Name=?", {name},
        [](const CppSQLite3Query& q) { return juce::String(q.getIntField(0)) + "|" + q.getTextField(1); });
}

void ThingModel::saveThings(const juce::String& name, const std::vector<juce::String>& values)
{
    auto* database = TalvoDatabase::getInstance();
    // The old rows go first, since the inserts use the same name. An empty list thus simply
    // removes the name.
    database->execQuery("DELETE FROM Things WHERE Name=?", {name});
    for (const auto& value : values)
        database->execQuery("INSERT INTO Things(Name,Value) VALUES(?, ?)", {name, value});
}

int ThingModel::getIntThing(const juce::String& name, int defaultValue)
{
    const auto rows = getThings(name);
    if (rows.empty())
        return defaultValue;
    int pos = skipKey(rows.front());
    int value = defaultValue;
    // The number only has to lead the value: "7|42 ms" gives 42, while a value without a leading
    // number gives the default.
    if (pos >= 0 && scanInt(rows.front(), pos, value))
        return value;
    return defaultValue;
}

float ThingModel::getFloatThing(const juce::String& name, float defaultValue)
{
    const auto rows = getThings(name);
    if (rows.empty())
        return defaultValue;
    const int pos = skipKey(rows.front());
    float value = defaultValue;
    if (pos >= 0 && scanFloat(rows.front().toStdString(), static_cast<size_t>(pos), value))
        return value;
    return defaultValue;
}

juce::String ThingModel::getStringThing(const juce::String& name, const juce::String& defaultValue)
{
    const auto rows = getThings(name);
    if (rows.empty())
        return defaultValue;
    return rows.front().fromLastOccurrenceOf("|", false, false);
}

void ThingModel::setIntThing(const juce::String& name, int value)
{
    saveThings(name, {juce::String(value)});
}

void ThingModel::setFloatThing(const juce::String& name, float value)
{
    if (!std::isfinite(value))
        return;
    // Six significant digits with sign and exponent, as in -1.23457e-38, fit easily, so the
    // result's error code is not tested. 0.1f is written as 0.1 and 1234567 as 1.23457e+06.
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value),
                                       std::chars_format::general, 6);
    saveThings(name, {juce::String(buffer, static_cast<size_t>(written.ptr - buffer))});
}

void ThingModel::setStringThing(const juce::String& name, const juce::String& text)
{
    if (!TalvoDatabase::getInstance()->isOpen)
        return;
    saveThings(name, {text});
}

void ThingModel::saveThingWithId(const juce::String& name, int identifier, const juce::String& text)
{
    auto* database = TalvoDatabase::getInstance();
    // Only the row with this identifier is replaced; other identifiers under the same name stay.
    database->execQuery("DELETE FROM Things WHERE Name=? AND Identifier=?", {name, identifier});
    database->execQuery("INSERT INTO Things(Name,Identifier,Value) VALUES(?, ?, ?)",
                        {name, identifier, text});
}

juce::String ThingModel::getThingWithId(const juce::String& name, int identifier)
{
    const CppSQLite3Query q = TalvoDatabase::getInstance()->execQuery(
        "SELECT Value FROM Things WHERE Name=? AND Identifier=?", {name, identifier});
    return q.getTextField(0);
}
