/*
 * Reads and writes single columns of one row, with SQL built from the stored table and key names
 * and the values bound as parameters. Each getter runs its own query, so nothing is cached.
 * Setters write first and report afterwards, so an observer that reads the row finds the new
 * value. The creation and lookup helpers set the id on which later reads and writes depend.
 */
#include "database/DbModel.h"

#include "base/TermMsg.h"
#include "database/TalvoDatabase.h"

#include <cmath>
#include <limits>

DbModel::DbModel(int rowId, juce::String tableName, juce::String keyColumnName)
    : id(rowId), table(std::move(tableName)), keyColumn(std::move(keyColumnName))
{
}

juce::String DbModel::selectColumnSql(const juce::String& column) const
{
    return "SELECT " + column + " FROM " + table + " WHERE " + keyColumn + " = ?";
}

int DbModel::getIntField(const juce::String& column) const
{
    return TalvoDatabase::getInstance()->execQuery(selectColumnSql(column), {id}).getIntField(0);
}

float DbModel::getFloatField(const juce::String& column) const
{
    const double v = TalvoDatabase::getInstance()->execQuery(selectColumnSql(column), {id}).getFloatField(0);
    // Beyond a float's range the conversion is undefined: a finite value is held to
    // the largest float of its sign (an infinity or NaN converts as it is).
    if (std::isfinite(v))
        return static_cast<float>(juce::jlimit(-(double)std::numeric_limits<float>::max(),
                                               (double)std::numeric_limits<float>::max(), v));
    return static_cast<float>(v);
}

juce::String DbModel::getStringField(const juce::String& column) const
{
    const CppSQLite3Query q = TalvoDatabase::getInstance()->execQuery(selectColumnSql(column), {id});
    return q.getTextField(0);
}

void DbModel::writeColumn(const juce::String& column, const DbValue& value)
{
    TalvoDatabase::getInstance()->execQuery(
        "UPDATE " + table + " SET " + column + "=? WHERE " + keyColumn + "=?", {value, id});
}

void DbModel::reportChange(DbChangeType type) const
{
    TalvoDatabase::getInstance()->notifyObs(table.toRawUTF8(), id, type);
}

// The type is unnamed because it is not used: a caller passing dbChangeInterim still reports a
// finished change.
void DbModel::setIntField(const juce::String& column, int value, DbChangeType)
{
    writeColumn(column, value);
    reportChange(dbChangeComplete);
}

void DbModel::setFloatField(const juce::String& column, float value, DbChangeType type)
{
    // The report below goes out even when the value is refused.
    if (!std::isfinite(value))
        TermMsg("Refused a non-finite value for " + table + "." + column);
    else
        writeColumn(column, std::round(static_cast<double>(value) * 1.0e6) / 1.0e6);
    reportChange(type);
}

void DbModel::setStringField(const juce::String& column, const juce::String& text, DbChangeType)
{
    writeColumn(column, text);
    reportChange(dbChangeComplete);
}

void DbModel::setFieldNull(const juce::String& column, DbChangeType)
{
    // nullptr selects the DbValue of type null, so the column becomes NULL and not an empty text.
    writeColumn(column, nullptr);
    reportChange(dbChangeComplete);
}

bool DbModel::nameFirstRow(const juce::String& sql, const DbParams& params)
{
    const auto ids = TalvoDatabase::getInstance()->getIdList(sql, params);
    if (ids.empty())
        return false;
    // With several matches the query's ORDER BY decides which row is named.
    id = ids.front();
    return true;
}

std::optional<int> DbModel::numberForNew(int number, const juce::String& highestSql, const juce::String& kind,
                                         bool followNegatives)
{
    const auto chosen = TalvoDatabase::getInstance()->numberForNew(number, highestSql, kind, followNegatives);
    // A model that named a row before must not go on pointing at it when no new row will be made.
    if (!chosen)
        id = 0;
    return chosen;
}

bool DbModel::insertRow(const juce::String& sql, const DbParams& params)
{
    auto* database = TalvoDatabase::getInstance();
    database->execQuery(sql, params);
    // The id is set before the report, so observers hear the key of the new row. Zero is taken as
    // a failed insert.
    id = database->lastInsertId();
    if (id == 0)
        return false;
    reportChange(dbChangeComplete);
    return true;
}
