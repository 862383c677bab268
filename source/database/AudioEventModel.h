#pragma once

#include "database/DbModel.h"

// One audio file placed on a cuelist's timeline.
class AudioEventModel : public DbModel
{
public:
    explicit AudioEventModel(int id = 0);

    // Deletes the row; reports nothing.
    void deleteAudioEvent();
};
