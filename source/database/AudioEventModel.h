#pragma once

#include "database/DbModel.h"

// One row of AudioEvents: an audio file placed on a cuelist's timeline.
class AudioEventModel : public DbModel
{
public:
    explicit AudioEventModel(int id = 0);

    // Inserts the row, names it and reports ("AudioEvents", id, 1). A non-finite volume
    // or a failed insert leaves id 0 and reports nothing.
    void createAudioEvent(int cuelistId, const juce::String& path, float volume, int fadeInMs, int fadeOutMs,
                          int startTimeMs, int lengthMs);
    // Deletes the row; observers are not told.
    void deleteAudioEvent();
};
