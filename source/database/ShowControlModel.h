#pragma once

#include "database/DbModel.h"

// One button or fader cell of the show-control grid.
class ShowControlModel : public DbModel
{
public:
    explicit ShowControlModel(int id = 0);
};
