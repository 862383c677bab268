#include "cuelists/TimelineAudioEvent.h"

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
    // The waveform reads the file's length itself: only from a file whose header
    // was accepted, and from a cache whose counts match that file. The cached
    // waveform, when there is one, is all that is drawn: reading the file too would
    // start JUCE's reader thread filling the same data.
    const auto facts = found ? AudioFiles::read(file) : std::nullopt;
    if (!facts)
        return;
    const auto cached = cacheFile();
    if (cached.existsAsFile())
    {
        juce::FileInputStream in(cached);
        if (in.openedOk() && AudioFiles::isThumbnailCacheFor(in, *facts, samplesPerThumbSample) &&
            thumbnail.loadFrom(in))
        {
            needsSaving = false;
            return;
        }
    }
    thumbnail.setSource(new juce::FileInputSource(file, false));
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
    juce::FileOutputStream out(cacheFile(), 16384);
    if (out.openedOk())
    {
        out.setPosition(0);
        out.truncate();
        thumbnail.saveTo(out);
    }
    needsSaving = false;
}
