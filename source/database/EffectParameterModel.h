#pragma once

#include "database/DbModel.h"

// One stored parameter value of an effect: ParamOrder, ParamName and ParamValue are
// read through the column reads.
class EffectParameterModel : public DbModel
{
public:
    explicit EffectParameterModel(int id = 0);
};
