#include "database/AudioEventModel.h"

#include "database/TalvoDatabase.h"

AudioEventModel::AudioEventModel(int rowId) : DbModel(rowId, "AudioEvents", "AudioEventID") {}

void AudioEventModel::deleteAudioEvent()
{
    TalvoDatabase::getInstance()->execQuery("DELETE FROM AudioEvents WHERE AudioEventID=?", {id});
}
