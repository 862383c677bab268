#include "database/AttributeValueModel.h"

AttributeValueModel::AttributeValueModel(int rowId) : DbModel(rowId, "AttributeValues", "AttrValueID") {}
