#pragma once

#include "database/DbModel.h"

// A device group: a library group, or the private group of one tweak.
class GroupModel : public DbModel
{
public:
    // The id -1 inserts a new empty private group and names it (reported).
    explicit GroupModel(int id = 0);

    // 0 for NULL or a missing row.
    int getIsLibraryGroup();
    // Deletes the group's device rows, then its row; reports nothing.
    void deleteGroup();
};
