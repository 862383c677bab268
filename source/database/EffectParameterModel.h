#pragma once

#include "database/DbModel.h"

// One stored parameter value of an effect.
class EffectParameterModel : public DbModel
{
public:
    explicit EffectParameterModel(int id = 0);
};
