#include "cuelists/ThumbnailFiller.h"

#include "cuelists/FlacFrameReader.h"

ThumbnailFiller::ThumbnailFiller(juce::AudioThumbnail& t, std::unique_ptr<juce::AudioFormatReader> r,
                                 juce::TimeSliceThread& th)
    : thumbnail(t), reader(std::move(r)), thread(th), block((int)reader->numChannels, blockSamples),
      found(reader->lengthInSamples)
{
    thumbnail.reset((int)reader->numChannels, reader->sampleRate, reader->lengthInSamples);
    thread.addTimeSliceClient(this);
}

ThumbnailFiller::~ThumbnailFiller()
{
    thread.removeTimeSliceClient(this);
}

int ThumbnailFiller::useTimeSlice()
{
    const auto* flac = dynamic_cast<const FlacFrameReader*>(reader.get());
    const auto end = [&] { return flac != nullptr ? flac->samplesHeld() : reader->lengthInSamples; };
    if (position < end())
    {
        const int n = (int)juce::jmin((juce::int64)blockSamples, reader->lengthInSamples - position);
        reader->read(&block, 0, n, position, true, true);
        // Only what the frames hold: the silence past their end is none of the file.
        const int held = (int)juce::jlimit((juce::int64)0, (juce::int64)n, end() - position);
        if (held > 0)
            thumbnail.addBlock(position, block, 0, held);
        position += n;
    }
    if (position < end())
        return 0;
    found = end();
    done = true;
    // Tells the event, which may shorten itself, after the last block's news.
    thumbnail.sendChangeMessage();
    return -1;
}
