#pragma once

#include "database/AudioEventModel.h"
#include "database/CueModel.h"
#include "database/DbModel.h"

#include <vector>

// One cuelist: its cues in number order and the audio events on its timeline.
class CuelistModel : public DbModel
{
public:
    explicit CuelistModel(int id = 0);

    // Ordered by NumberMajor, then NumberMinor.
    std::vector<CueModel> getCues();
    // Ordered by StartTimeMs.
    std::vector<AudioEventModel> getAudioEvents();

    // Deletes every cue in one transaction; false when it rolled back.
    bool deleteAllCues();
    // No transaction, no report.
    void deleteAllAudioEvents();
    // Cues first (they refer to the cuelist), then audio events, then the row. The
    // row's deletion reports nothing. False when the cues could not be deleted; the
    // row is then kept.
    bool deleteCuelist();
};
