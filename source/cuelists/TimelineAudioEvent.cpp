#include "cuelists/TimelineAudioEvent.h"
#include "base/RegularFile.h"

#include "cuelists/AudioFiles.h"
#include "cuelists/SharedAudio.h"
#include "database/AudioEventModel.h"

TimelineAudioEvent::TimelineAudioEvent(int eventId, const juce::File& f, const juce::String& fileName,
                                       int startMs, int lengthMs, juce::AudioThumbnailCache& cache)
    : thumbnail(samplesPerThumbSample, SharedAudio::formats(), cache), id(eventId), file(f),
      name(fileName.upToLastOccurrenceOf(".", false, false)), found(f.existsAsFile()),
      start(juce::jlimit(0, maxStartMs, startMs)),
      length(juce::jlimit(0, (int)AudioFiles::maxLengthMs, lengthMs))
{
    if (name.isEmpty())
        name = fileName;
    if (!found)
        name = "!!" + name + "!!";
    thumbnail.addChangeListener(this);
    // The waveform is read through the checked reader, whose length is cut to what
    // the file holds (a reader JUCE opened itself would believe the header), or from
    // a cache whose counts match that file. The cached waveform, when there is one,
    // is all that is drawn: reading the file too would start JUCE's reader thread
    // filling the same data.
    auto reader = found ? AudioFiles::open(file) : nullptr;
    const auto facts = reader != nullptr ? AudioFiles::bound(*reader, file.getSize()) : std::nullopt;
    if (!facts)
        return;
    // Only a cache that is a file of the media folder itself is read: a link there
    // could lead anywhere.
    const auto cached = cacheFile();
    if (RegularFile::isUnlinkedRegular(cached))
    {
        juce::FileInputStream in(cached);
        if (in.openedOk() && AudioFiles::isThumbnailCacheFor(in, *facts, samplesPerThumbSample) &&
            thumbnail.loadFrom(in))
        {
            needsSaving = false;
            return;
        }
    }
    // The hash JUCE would give the file as a source, so that its waveform cache
    // still finds it.
    thumbnail.setReader(reader.release(), juce::FileInputSource(file, false).hashCode());
}

TimelineAudioEvent::~TimelineAudioEvent()
{
    thumbnail.removeChangeListener(this);
}

juce::File TimelineAudioEvent::cacheFile() const
{
    return file == juce::File() ? juce::File() : juce::File(file.getFullPathName() + ".ombra");
}

void TimelineAudioEvent::saveToDb()
{
    AudioEventModel(id).setIntField("StartTimeMs", start);
}

void TimelineAudioEvent::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source != &thumbnail || !needsSaving || !found || !thumbnail.isFullyLoaded())
        return;
    // Written beside and renamed into place: whatever lies at the cache's name (a
    // link to the show, a fifo) is replaced, never opened.
    juce::MemoryOutputStream out;
    thumbnail.saveTo(out);
    RegularFile::replaceBeside(cacheFile(), out.getMemoryBlock());
    needsSaving = false;
}
