#pragma once

#include "database/DbObservable.h"
#include "database/DbValue.h"

#include <juce_core/juce_core.h>

#include <optional>

// Names one row of a show table: its key value, the table and the key column.
// Holds no column values. Column and table names are code constants; every value
// travels as a bound parameter.
class DbModel
{
public:
    DbModel(int id, juce::String table, juce::String keyColumn);
    virtual ~DbModel() = default;

    // NULL or a missing row read as 0, 0.0 or the empty text.
    int getIntField(const juce::String& column) const;
    float getFloatField(const juce::String& column) const;
    juce::String getStringField(const juce::String& column) const;

    // Each writes one column of the row and reports (table, id, 1) - setFloatField
    // reports the type it is given - even when the row does not exist.
    void setIntField(const juce::String& column, int value, DbChangeType type = dbChangeComplete);
    // Rounded to six decimals. A non-finite value is refused (nothing written).
    void setFloatField(const juce::String& column, float value, DbChangeType type = dbChangeComplete);
    void setStringField(const juce::String& column, const juce::String& text,
                        DbChangeType type = dbChangeComplete);
    void setFieldNull(const juce::String& column, DbChangeType type = dbChangeComplete);

    int id;
    juce::String table;
    juce::String keyColumn;

protected:
    // Names the row whose key the query's first row gives; false, leaving the id as
    // it was, when the query gives none.
    bool nameFirstRow(const juce::String& sql, const DbParams& params);
    // Runs the INSERT and names the row it made, reported; false, with id 0 and no
    // report, when the insert failed.
    bool insertRow(const juce::String& sql, const DbParams& params = {});
    // The number a new row takes (TalvoDatabase::numberForNew); without one the model
    // names no row (id 0).
    std::optional<int> numberForNew(int number, const juce::String& highestSql, const juce::String& kind,
                                    bool followNegatives = false);
    juce::String selectColumnSql(const juce::String& column) const;
    void writeColumn(const juce::String& column, const DbValue& value);
    void reportChange(DbChangeType type) const;
};
