#include "cuelists/TimelineAudioEvent.h"
#include "base/RegularFile.h"

#include "cuelists/AudioFiles.h"
#include "cuelists/FlacFrameReader.h"
#include "cuelists/SharedAudio.h"
#include "cuelists/ThumbnailFiller.h"
#include "database/AudioEventModel.h"
#include "database/TalvoDatabase.h"

TimelineAudioEvent::Opened TimelineAudioEvent::open(const juce::File& file)
{
    Opened opened;
    // The waveform is read through the checked reader, whose length is cut to what
    // the file holds (a reader JUCE opened itself would believe the header).
    opened.reader = file.existsAsFile() ? AudioFiles::open(file) : nullptr;
    if (opened.reader != nullptr)
        opened.facts = AudioFiles::bound(*opened.reader, file.getSize());
    return opened;
}

int TimelineAudioEvent::samplesPerThumbSampleFor(juce::int64 samples, int channels)
{
    int perValue = samplesPerThumbSample;
    while ((samples / perValue + 1) * juce::jmax(1, channels) > maxThumbValues && perValue < (1 << 30))
        perValue *= 2;
    return perValue;
}

TimelineAudioEvent::TimelineAudioEvent(int eventId, const juce::File& f, const juce::String& fileName,
                                       int startMs, int lengthMs, juce::AudioThumbnailCache& cache)
    : TimelineAudioEvent(open(f), eventId, f, fileName, startMs, lengthMs, cache)
{
}

TimelineAudioEvent::TimelineAudioEvent(Opened opened, int eventId, const juce::File& f,
                                       const juce::String& fileName, int startMs, int lengthMs,
                                       juce::AudioThumbnailCache& cache)
    : perThumbSample(opened.facts ? samplesPerThumbSampleFor(opened.facts->samples, opened.facts->channels)
                                  : samplesPerThumbSample),
      thumbnail(perThumbSample, SharedAudio::formats(), cache), id(eventId), file(f),
      name(fileName.upToLastOccurrenceOf(".", false, false)), found(f.existsAsFile()),
      start(juce::jlimit(0, maxStartMs, startMs)),
      length(juce::jlimit(0, (int)AudioFiles::maxLengthMs, lengthMs))
{
    if (name.isEmpty())
        name = fileName;
    if (!found)
        name = "!!" + name + "!!";
    thumbnail.addChangeListener(this);
    // The waveform is read from the checked reader, or from a cache whose counts
    // match that file. The cached waveform, when there is one, is all that is drawn:
    // reading the file too would start JUCE's reader thread filling the same data.
    auto reader = std::move(opened.reader);
    const auto& facts = opened.facts;
    if (!facts)
        return;
    fileSamples = facts->samples;
    // A FLAC file whose header claims more than its frames hold was stored at the
    // header's length by earlier drops: the event ends where the frames do.
    if (dynamic_cast<FlacFrameReader*>(reader.get()) != nullptr && facts->lengthMs < length)
    {
        length = facts->lengthMs;
        storeLength();
    }
    // Only a cache that is a file of the media folder itself is read: a link there
    // could lead anywhere.
    const auto cached = cacheFile();
    if (RegularFile::isUnlinkedRegular(cached))
    {
        juce::FileInputStream in(cached);
        if (in.openedOk() && AudioFiles::isThumbnailCacheFor(in, *facts, perThumbSample) &&
            thumbnail.loadFrom(in))
        {
            needsSaving = false;
            return;
        }
    }
    claimedSamples = facts->samples;
    rate = facts->sampleRate;
    filler = std::make_unique<ThumbnailFiller>(thumbnail, std::move(reader), cache.getTimeSliceThread());
}

TimelineAudioEvent::~TimelineAudioEvent()
{
    filler.reset();
    thumbnail.removeChangeListener(this);
}

bool TimelineAudioEvent::isWaveformRead() const
{
    return filler == nullptr || filler->isDone();
}

juce::File TimelineAudioEvent::cacheFile() const
{
    return file == juce::File() ? juce::File() : RegularFile::besideNamed(file, "", ".ombra");
}

void TimelineAudioEvent::saveToDb()
{
    AudioEventModel(id).setIntField("StartTimeMs", start);
}

void TimelineAudioEvent::storeLength() const
{
    auto* database = TalvoDatabase::getInstanceWithoutCreating();
    if (database == nullptr)
        return;
    // Through the loop: the timeline is being built, or told by its waveform, now.
    // Every event of the file is cut, not only the one read here: an editor reads its
    // editing copy's, and the stored cuelist's row must end where the frames do too.
    // Only shorter, only in the show the event was read from, and untold: the frames'
    // length is what every reader takes anyway, so this is no edit of any cuelist (an
    // editor opened on it has nothing to save), and another program's lock gives it up
    // without a box, as nobody asked for the write.
    juce::MessageManager::callAsync(
        [eventId = id, ms = length, show = database->db.file()]
        {
            auto* db = TalvoDatabase::getInstanceWithoutCreating();
            if (db == nullptr || db->db.file() != show)
                return;
            TalvoDatabase::UntoldBusy quiet;
            db->execQuery("UPDATE AudioEvents SET LengthMs=? WHERE LengthMs>? AND "
                          "Path=(SELECT Path FROM AudioEvents WHERE AudioEventID=?)",
                          {ms, ms, eventId});
        });
}

void TimelineAudioEvent::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source != &thumbnail)
        return;
    const bool allRead = filler != nullptr && filler->isDone();
    // Frames that end before their header's length: the event ends where they do, in
    // the show too.
    if (allRead && filler->samplesFound() < claimedSamples && rate > 0.0)
    {
        const int framesMs = (int)juce::jlimit((juce::int64)0, (juce::int64)length,
                                               (juce::int64)((double)filler->samplesFound() * 1000.0 / rate));
        claimedSamples = filler->samplesFound();
        if (framesMs < length)
        {
            length = framesMs;
            storeLength();
        }
    }
    // Once the filler has read all the file holds, the waveform is whole, though it
    // ends before its header's length.
    if (!needsSaving || !found || !(thumbnail.isFullyLoaded() || allRead))
        return;
    // Written beside and renamed into place: whatever lies at the cache's name (a
    // link to the show, a fifo) is replaced, never opened.
    juce::MemoryOutputStream out;
    thumbnail.saveTo(out);
    auto cache = out.getMemoryBlock();
    AudioFiles::fitThumbnailCache(cache, fileSamples);
    RegularFile::replaceBeside(cacheFile(), cache);
    needsSaving = false;
}
