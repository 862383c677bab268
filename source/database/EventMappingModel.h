#pragma once

#include "database/DbModel.h"

// One controller mapping of the show: a trigger source and event bound to an action.
class EventMappingModel : public DbModel
{
public:
    explicit EventMappingModel(int id = 0);
};
