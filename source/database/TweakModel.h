#pragma once

#include "database/DbModel.h"
#include "database/GroupModel.h"

// One group of devices inside a look, with its attribute values or its effect.
class TweakModel : public DbModel
{
public:
    explicit TweakModel(int id = 0);

    GroupModel getGroup();
    // Deletes the tweak's values, its effect (the parameters cascade) and its row,
    // then its group when that is private. No transaction, no report.
    void deleteTweak();
};
