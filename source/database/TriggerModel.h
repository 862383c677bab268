#pragma once

#include "database/DbModel.h"

// One trigger of a cue, show control or snapshot: a source code and its parameter text.
class TriggerModel : public DbModel
{
public:
    explicit TriggerModel(int id = 0);
};
