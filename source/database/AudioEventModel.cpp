/*
 * Adds and deletes rows of AudioEvents; the id held by the base class tells which row the model
 * stands for.
 */
#include "database/AudioEventModel.h"

#include "base/TermMsg.h"
#include "database/TalvoDatabase.h"

#include <cmath>

AudioEventModel::AudioEventModel(int eventId) : DbModel(eventId, "AudioEvents", "AudioEventID") {}

void AudioEventModel::createAudioEvent(int cuelistId, const juce::String& path, float volume, int fadeInMs,
                                       int fadeOutMs, int startTimeMs, int lengthMs)
{
    // Cleared first, so that a refused volume can't leave the model standing for its former row.
    id = 0;
    // NaN and infinity must be caught here, as the rounding below would pass them on.
    if (!std::isfinite(volume))
    {
        TermMsg("Refused a non-finite volume for " + path);
        return;
    }
    // Six decimals, as the volume has always been stored.
    insertRow("INSERT INTO AudioEvents(CuelistID, Path, Volume, FadeInMs, FadeOutMs, StartTimeMs, LengthMs) "
              "VALUES(?,?,?,?,?,?,?)",
              {cuelistId, path, std::round((double)volume * 1.0e6) / 1.0e6, fadeInMs, fadeOutMs, startTimeMs,
               lengthMs});
}

void AudioEventModel::deleteAudioEvent()
{
    TalvoDatabase::getInstance()->execQuery("DELETE FROM AudioEvents WHERE AudioEventID=?", {id});
}
