#pragma once

#include "database/DbModel.h"

// One channel value (0 to 255) that a tweak sets.
class AttributeValueModel : public DbModel
{
public:
    explicit AttributeValueModel(int id = 0);
};
