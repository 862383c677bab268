#include "database/AttributeValueModel.h"

#include "database/TalvoDatabase.h"

AttributeValueModel::AttributeValueModel(int rowId) : DbModel(rowId, "AttributeValues", "AttrValueID") {}

int AttributeValueModel::getChannel() const
{
    return getIntField("Channel");
}

int AttributeValueModel::getValue() const
{
    // A DMX value: one outside 0 to 255 (only an edited file has one) is held to
    // the range rather than wrapped.
    const auto stored =
        TalvoDatabase::getInstance()->execQuery(selectColumnSql("Value"), {id}).getInt64Field(0);
    return (int)juce::jlimit<juce::int64>(0, 255, stored);
}
