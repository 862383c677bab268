#pragma once

#include "database/DbModel.h"

// One palette reference of a look, with its optional group and sort order.
class CuesHavePalettesModel : public DbModel
{
public:
    explicit CuesHavePalettesModel(int id = 0);
};
