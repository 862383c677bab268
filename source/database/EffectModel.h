#pragma once

#include "database/DbModel.h"

// The effect script of an effect tweak.
class EffectModel : public DbModel
{
public:
    explicit EffectModel(int id = 0);
};
