#include "database/AttributeValueModel.h"

AttributeValueModel::AttributeValueModel(int rowId) : DbModel(rowId, "AttributeValues", "AttrValueID") {}

int AttributeValueModel::getChannel() const
{
    return getIntField("Channel");
}

int AttributeValueModel::getValue() const
{
    return getIntField("Value");
}
