#pragma once

#include <FLAC/stream_decoder.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

// A FLAC file read frame by frame with libFLAC. JUCE's own FLAC reader copies as
// many channels out of each decoded frame as the file's header (STREAMINFO) names,
// whatever the frame holds, and decodes a whole file when the header leaves its
// length open. This one opens a file by its header, its first frame and the last
// frame's header, and checks every later frame as it decodes it: channels, sample
// size and rate as the header says, no more samples than its largest frame, not
// going back before the frame before. A frame that fails (or that libFLAC cannot
// decode) reads as silence in its place, the frames after it as they are, and the
// console says so once. Where the last frames in the file's tail end before the
// header's length, the reader is as long as they are; where the frames are found to
// end early only while reading, the rest reads as silence.
class FlacFrameReader final : public juce::AudioFormatReader
{
public:
    // Bytes read at most while opening: the header's blocks and the first frame (a
    // frame of 65,535 samples in 8 channels of 32 bits is 2 MB).
    static constexpr juce::int64 maxOpeningBytes = (juce::int64)16 << 20;

    // A reader of `in` from its position, taking it over; none, leaving `in` where
    // it was, when the bytes hold no usable header (a second one, frame sizes out of
    // order, a length neither it nor the last frame gives) or no first frame within
    // `maxOpeningBytes` that agrees with it. `name` names the file in the console.
    static std::unique_ptr<FlacFrameReader> open(std::unique_ptr<juce::InputStream>& in,
                                                 const juce::String& name = {});
    ~FlacFrameReader() override;

    bool readSamples(int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                     juce::int64 startSampleInFile, int numSamples) override;

    // Whether a damaged frame has been met.
    bool hasDamage() const { return damageSaid; }
    // The sample the frames were found to end at; the header's length until that is
    // known.
    juce::int64 samplesHeld() const { return juce::jmin(lengthInSamples, dataEnd); }

private:
    struct Callbacks;
    // A decoded frame, left-justified in 32 bits as readers hand samples out: each
    // channel's `samples` one after another.
    struct Frame
    {
        juce::int64 start = 0;
        int samples = 0;
        std::vector<int> data;
    };

    FlacFrameReader(juce::InputStream* in, const juce::String& name);
    bool openHeaderAndFirstFrame();
    // Where the frames end, by the last frame in the file's tail (before any tag):
    // one whose header and checksum hold up to the end, or the frame after one whose
    // checksum holds up to it (the stream begins at `streamStart`); none when no such
    // frame is found. Reads and sums at most two of the largest frames; the stream is
    // left where it was.
    std::optional<juce::int64> findEndOfFrames(juce::int64 streamStart);
    // Frame headers in the tail whose checksums are checked at most.
    static constexpr int maxEndChecks = 16;
    // The file ends with a whole frame that disagrees with the header, after the
    // frames that agree: found by findEndOfFrames.
    bool tailDisagrees = false;
    // A decoded frame: kept when it agrees, else passed over as damaged.
    bool take(const FLAC__FrameHeader& frame, const FLAC__int32* const* channels);
    void damaged(juce::int64 at, const juce::String& why);
    void stop();
    // Reads one more frame from the decoder's place; false at the end of the frames
    // or when the decoder can go no further.
    bool step();
    // Seeks the decoder to a sample; false, leaving nothing held, when libFLAC finds
    // no frame holding it.
    bool seekTo(juce::int64 sample);
    // How far ahead of the frames held, in the header's largest frames, a read reads
    // on rather than seeking.
    static constexpr int walkingFrames = 16;
    static constexpr int maxSeeksPerRead = 8;
    // Copies (or, in a gap a damaged frame left, clears) samples from the frames
    // held; the number of samples given.
    int fromHeld(int* const* dest, int numDestChannels, int offset, juce::int64 start, int numSamples);

    const juce::String name;
    FLAC__StreamDecoder* decoder = nullptr;
    juce::int64 readLimit = maxOpeningBytes;
    bool hasHeader = false, badHeader = false, opened = false, stopped = false, seeking = false;
    bool damageSaid = false;
    juce::int64 dataEnd = std::numeric_limits<juce::int64>::max();
    unsigned minBlock = 0, maxBlock = 0, firstBlock = 0;
    // The frames decoded by the last step (or seek), covering [heldFrom, nextSample)
    // but for the gaps damaged frames left.
    std::deque<Frame> held;
    juce::int64 heldFrom = 0;
    // Where the next frame must begin.
    juce::int64 nextSample = 0;
    // The decoder has read past `nextSample`: the next read there seeks.
    bool decoderAhead = false;
};
