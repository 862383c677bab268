#include "cuelists/FlacStreamCheck.h"

#include <FLAC/stream_decoder.h>

namespace FlacStreamCheck
{
namespace
{
struct Check
{
    juce::InputStream& in;
    juce::int64 start;
    bool hasHeader = false;
    FLAC__StreamMetadata_StreamInfo header{};
    FLAC__uint64 samples = 0;
    bool shortFrameSeen = false, failed = false;

    // A frame's fields against the header's. Every frame holds between the header's
    // least and most samples, save the last, which may hold fewer.
    bool frameAgrees(const FLAC__FrameHeader& frame)
    {
        if (!hasHeader || frame.channels != header.channels ||
            frame.bits_per_sample != header.bits_per_sample || frame.sample_rate != header.sample_rate ||
            frame.blocksize > header.max_blocksize || shortFrameSeen)
            return false;
        shortFrameSeen = frame.blocksize < header.min_blocksize;
        samples += frame.blocksize;
        return true;
    }
};

Check& of(void* data)
{
    return *static_cast<Check*>(data);
}

FLAC__StreamDecoderReadStatus read(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* data)
{
    const int n = of(data).in.read(buffer, (int)juce::jmin(*bytes, (size_t)1 << 20));
    *bytes = (size_t)juce::jmax(0, n);
    return n > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
}

FLAC__StreamDecoderWriteStatus write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                     const FLAC__int32* const[], void* data)
{
    auto& check = of(data);
    if (check.frameAgrees(frame->header))
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    check.failed = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
}

void metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* block, void* data)
{
    auto& check = of(data);
    if (block->type != FLAC__METADATA_TYPE_STREAMINFO)
        return;
    // libFLAC reads only the first block as the header; a second one is no file of
    // any encoder.
    check.failed = check.failed || check.hasHeader;
    check.hasHeader = true;
    check.header = block->data.stream_info;
}

void error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data)
{
    of(data).failed = true;
}
} // namespace

bool agrees(juce::InputStream& in)
{
    Check check{in, in.getPosition()};
    auto* decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return false;
    bool ok =
        FLAC__stream_decoder_init_stream(decoder, read, nullptr, nullptr, nullptr, nullptr, write, metadata,
                                         error, &check) == FLAC__STREAM_DECODER_INIT_STATUS_OK &&
        FLAC__stream_decoder_process_until_end_of_metadata(decoder);
    // Without a header JUCE's reader has no rate or channels and refuses the bytes
    // (libFLAC calls bytes that are no FLAC a lost sync). With one, every frame is
    // decoded to the end, and any error is the file's.
    if (ok && check.hasHeader && !check.failed)
        ok = FLAC__stream_decoder_process_until_end_of_stream(decoder) &&
             FLAC__stream_decoder_get_state(decoder) == FLAC__STREAM_DECODER_END_OF_STREAM;
    // A header's total of 0 means "not known"; JUCE then counts the frames' samples.
    ok = !check.hasHeader ||
         (ok && !check.failed &&
          (check.header.total_samples == 0 || check.header.total_samples == check.samples));
    FLAC__stream_decoder_delete(decoder);
    in.setPosition(check.start);
    return ok;
}
} // namespace FlacStreamCheck
