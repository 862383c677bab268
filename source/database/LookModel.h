#pragma once

#include "database/DbModel.h"

// One row of Looks: a cue's look or a palette.
class LookModel : public DbModel
{
public:
    explicit LookModel(int id = 0);
};
