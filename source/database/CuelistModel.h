#pragma once

#include "database/AudioEventModel.h"
#include "database/DbModel.h"

#include <vector>

// One row of Cuelists.
class CuelistModel : public DbModel
{
public:
    explicit CuelistModel(int id = 0);

    // The cuelist's audio events by start time.
    std::vector<AudioEventModel> getAudioEvents() const;
    // Deletes them one by one; no transaction of its own, nothing reported.
    void deleteAllAudioEvents();
};
