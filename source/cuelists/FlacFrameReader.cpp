#include "cuelists/FlacFrameReader.h"

#include "base/TermMsg.h"

#include <cstring>
#include <limits>
#include <optional>

struct FlacFrameReader::Callbacks
{
    static FlacFrameReader& of(void* data) { return *static_cast<FlacFrameReader*>(data); }

    static FLAC__StreamDecoderReadStatus read(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                              void* data)
    {
        auto& reader = of(data);
        auto& in = *reader.input;
        const auto room = reader.readLimit - in.getPosition();
        const auto wanted = juce::jmin((juce::int64)*bytes, room, (juce::int64)1 << 20);
        const int n = wanted > 0 ? in.read(buffer, (int)wanted) : 0;
        *bytes = (size_t)juce::jmax(0, n);
        return n > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE
                     : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
    }

    static FLAC__StreamDecoderSeekStatus seek(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* data)
    {
        auto& reader = of(data);
        if (offset > (FLAC__uint64)reader.readLimit)
            return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
        return reader.input->setPosition((juce::int64)offset) ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
                                                              : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }

    static FLAC__StreamDecoderTellStatus tell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* data)
    {
        *offset = (FLAC__uint64)of(data).input->getPosition();
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }

    static FLAC__StreamDecoderLengthStatus length(const FLAC__StreamDecoder*, FLAC__uint64* bytes, void* data)
    {
        auto& reader = of(data);
        const auto total = reader.input->getTotalLength();
        if (total < 0)
            return FLAC__STREAM_DECODER_LENGTH_STATUS_UNSUPPORTED;
        *bytes = (FLAC__uint64)juce::jmin(total, reader.readLimit);
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }

    static FLAC__bool eof(const FLAC__StreamDecoder*, void* data)
    {
        auto& reader = of(data);
        return reader.input->isExhausted() || reader.input->getPosition() >= reader.readLimit;
    }

    static FLAC__StreamDecoderWriteStatus write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                const FLAC__int32* const buffer[], void* data)
    {
        return of(data).take(frame->header, buffer) ? FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE
                                                    : FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }

    static void metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* block, void* data)
    {
        auto& reader = of(data);
        if (block->type != FLAC__METADATA_TYPE_STREAMINFO)
            return;
        // libFLAC takes a later header over the first; no encoder writes two.
        if (reader.hasHeader)
        {
            reader.badHeader = true;
            return;
        }
        const auto& info = block->data.stream_info;
        reader.hasHeader = true;
        reader.sampleRate = info.sample_rate;
        reader.numChannels = info.channels;
        reader.bitsPerSample = info.bits_per_sample;
        reader.lengthInSamples = (juce::int64)juce::jmin(info.total_samples, (FLAC__uint64)1 << 62);
        reader.minBlock = info.min_blocksize;
        reader.maxBlock = info.max_blocksize;
    }

    // libFLAC searches while seeking and reports what it passes over; bytes after
    // the last sample (a tag some players append) are no fault of the frames. A
    // frame whose checksum fails it hands on as silence; past a frame it cannot read
    // it searches for the next.
    static void error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data)
    {
        auto& reader = of(data);
        if (!reader.opened)
            reader.stop();
        else if (!reader.seeking && reader.nextSample < reader.lengthInSamples)
            reader.damaged(reader.nextSample, "libFLAC cannot decode it");
    }
};

namespace
{
// CRC-8 (polynomial 0x07) of a frame header and CRC-16 (0x8005) of a whole frame,
// both from 0, most significant bit first.
juce::uint8 crc8(const juce::uint8* bytes, size_t size)
{
    unsigned crc = 0;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) != 0 ? ((crc << 1) ^ 0x07) & 0xff : (crc << 1) & 0xff;
    }
    return (juce::uint8)crc;
}

struct FrameHeader
{
    bool variable = false;
    juce::uint64 number = 0; // a frame's number, or with variable sizes its first sample's
    unsigned blocksize = 0, channels = 0, bits = 0, rate = 0; // 0: as the stream's header
};

// The frame header at `at`, when its sync, reserved bits, codes and CRC-8 hold.
std::optional<FrameHeader> frameHeaderAt(const juce::uint8* b, size_t size)
{
    if (size < 6 || b[0] != 0xff || (b[1] & 0xfe) != 0xf8 || (b[3] & 1) != 0)
        return std::nullopt;
    FrameHeader h;
    h.variable = (b[1] & 1) != 0;
    const unsigned sizeCode = b[2] >> 4, rateCode = b[2] & 15, channelCode = b[3] >> 4,
                   bitsCode = (b[3] >> 1) & 7;
    if (sizeCode == 0 || rateCode == 15 || channelCode > 10 || bitsCode == 3)
        return std::nullopt;
    size_t at = 4;
    // The number, UTF-8 coded in up to 7 bytes (36 bits).
    int extra = 0;
    juce::uint64 value = b[at];
    if ((b[at] & 0x80) == 0)
        extra = 0;
    else if ((b[at] & 0xe0) == 0xc0)
        extra = 1, value = b[at] & 0x1f;
    else if ((b[at] & 0xf0) == 0xe0)
        extra = 2, value = b[at] & 0x0f;
    else if ((b[at] & 0xf8) == 0xf0)
        extra = 3, value = b[at] & 0x07;
    else if ((b[at] & 0xfc) == 0xf8)
        extra = 4, value = b[at] & 0x03;
    else if ((b[at] & 0xfe) == 0xfc)
        extra = 5, value = b[at] & 0x01;
    else if (b[at] == 0xfe && h.variable)
        extra = 6, value = 0;
    else
        return std::nullopt;
    ++at;
    // Then up to 2 bytes of size, 2 of rate and the CRC-8.
    if (at + (size_t)extra + 5 > size)
        return std::nullopt;
    for (int i = 0; i < extra; ++i, ++at)
    {
        if ((b[at] & 0xc0) != 0x80)
            return std::nullopt;
        value = (value << 6) | (b[at] & 0x3f);
    }
    h.number = value;
    if (sizeCode == 1)
        h.blocksize = 192;
    else if (sizeCode <= 5)
        h.blocksize = 576u << (sizeCode - 2);
    else if (sizeCode == 6)
        h.blocksize = (unsigned)b[at++] + 1;
    else if (sizeCode == 7)
    {
        h.blocksize = ((unsigned)b[at] << 8 | b[at + 1]) + 1;
        at += 2;
    }
    else
        h.blocksize = 256u << (sizeCode - 8);
    static const unsigned rates[] = {0,     88200, 176400, 192000, 8000, 16000, 22050, 24000,
                                     32000, 44100, 48000,  96000,  0,    0,     0};
    h.rate = rates[rateCode];
    if (rateCode == 12)
        h.rate = (unsigned)b[at++] * 1000;
    else if (rateCode == 13 || rateCode == 14)
    {
        h.rate = ((unsigned)b[at] << 8 | b[at + 1]) * (rateCode == 14 ? 10u : 1u);
        at += 2;
    }
    h.channels = channelCode < 8 ? channelCode + 1 : 2;
    static const unsigned bits[] = {0, 8, 12, 0, 16, 20, 24, 32};
    h.bits = bits[bitsCode];
    if (at >= size || crc8(b, at) != b[at])
        return std::nullopt;
    return h;
}

// FLAC's CRC-16 (x^16 + x^15 + x^2 + 1, first bit highest, starting at 0), a byte at a
// time by table.
struct Crc16
{
    static constexpr unsigned poly = 0x8005;
    unsigned table[256] = {};

    Crc16()
    {
        for (unsigned b = 0; b < 256; ++b)
        {
            unsigned crc = b << 8;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x8000) != 0 ? ((crc << 1) ^ poly) & 0xffff : (crc << 1) & 0xffff;
            table[b] = crc;
        }
    }

    unsigned step(unsigned crc, juce::uint8 byte) const
    {
        return ((crc << 8) & 0xffff) ^ table[(crc >> 8) ^ byte];
    }

    // a * b modulo the polynomial.
    static unsigned times(unsigned a, unsigned b)
    {
        unsigned r = 0;
        for (int i = 15; i >= 0; --i)
        {
            r = (r & 0x8000) != 0 ? ((r << 1) ^ poly) & 0xffff : (r << 1) & 0xffff;
            if (((b >> i) & 1) != 0)
                r ^= a;
        }
        return r;
    }

    // x to the power 8 * bytes, modulo the polynomial: what a checksum becomes with
    // that many bytes after it.
    static unsigned shiftedBy(juce::uint64 bytes)
    {
        unsigned result = 1, square = 2; // x
        for (juce::uint64 e = bytes * 8; e != 0; e >>= 1)
        {
            if ((e & 1) != 0)
                result = times(result, square);
            square = times(square, square);
        }
        return result;
    }

    // The checksum of the bytes between two places, from the checksums of the bytes
    // before each (so each byte is summed once however many pairs are asked about).
    static unsigned between(unsigned before, juce::uint64 from, unsigned beforeTo, juce::uint64 to)
    {
        return beforeTo ^ times(before, shiftedBy(to - from));
    }
};
} // namespace

FlacFrameReader::FlacFrameReader(juce::InputStream* in, const juce::String& fileName)
    : juce::AudioFormatReader(in, juce::FlacAudioFormat().getFormatName()), name(fileName)
{
    lengthInSamples = 0;
    usesFloatingPointData = false;
}

FlacFrameReader::~FlacFrameReader()
{
    if (decoder != nullptr)
        FLAC__stream_decoder_delete(decoder);
}

std::unique_ptr<FlacFrameReader> FlacFrameReader::open(std::unique_ptr<juce::InputStream>& in,
                                                       const juce::String& name)
{
    if (in == nullptr)
        return nullptr;
    const auto start = in->getPosition();
    std::unique_ptr<FlacFrameReader> reader(new FlacFrameReader(in.get(), name));
    if (!reader->openHeaderAndFirstFrame())
    {
        reader->input = nullptr; // still the caller's
        reader.reset();
        in->setPosition(start);
        return nullptr;
    }
    in.release();
    return reader;
}

bool FlacFrameReader::openHeaderAndFirstFrame()
{
    decoder = FLAC__stream_decoder_new();
    if (decoder == nullptr)
        return false;
    const auto streamStart = input->getPosition();
    readLimit = streamStart + maxOpeningBytes;
    using C = Callbacks;
    if (FLAC__stream_decoder_init_stream(decoder, C::read, C::seek, C::tell, C::length, C::eof, C::write,
                                         C::metadata, C::error,
                                         this) != FLAC__STREAM_DECODER_INIT_STATUS_OK ||
        !FLAC__stream_decoder_process_until_end_of_metadata(decoder))
        return false;
    if (!hasHeader || badHeader || lengthInSamples < 0 || numChannels < 1 || sampleRate <= 0.0 ||
        minBlock < 16 || minBlock > maxBlock)
        return false;
    // The first frame must agree before anything is made of the file. libFLAC
    // searches past bytes that are no frame, within the bytes allowed for opening.
    while (held.empty() && !stopped &&
           FLAC__stream_decoder_get_state(decoder) < FLAC__STREAM_DECODER_END_OF_STREAM)
        if (!FLAC__stream_decoder_process_single(decoder))
            break;
    if (held.empty() || stopped)
        return false;
    firstBlock = (unsigned)held.front().samples;
    // A length of 0 is "not known" (an encoder writing to a pipe): the last frame's
    // header gives it. That frame also tells where a header claiming more than the
    // frames hold is wrong, so that reads past them need not search the file.
    const auto end = findEndOfFrames(streamStart);
    const bool lengthKnown = lengthInSamples != 0;
    if (!lengthKnown)
    {
        if (!end || *end < nextSample)
            return false;
        lengthInSamples = *end;
    }
    // Frames that disagree with the header after the last that agrees are damage, read
    // as such (silence, and the console told) rather than passed over as the end.
    if (end && *end >= nextSample && (!lengthKnown || !tailDisagrees))
    {
        dataEnd = *end;
        // A header claiming more than the frames hold (a day over a second of frames)
        // is not believed: the file is as long as its frames.
        lengthInSamples = juce::jmin(lengthInSamples, *end);
    }
    readLimit = std::numeric_limits<juce::int64>::max();
    opened = true;
    return true;
}

std::optional<juce::int64> FlacFrameReader::findEndOfFrames(juce::int64 streamStart)
{
    const auto total = input->getTotalLength();
    const auto position = input->getPosition();
    if (total <= streamStart)
        return std::nullopt;
    // The largest frame the header allows: every channel's samples verbatim (a side
    // channel one bit wider), and the frame's and subframes' headers.
    const auto largestFrame =
        (juce::int64)maxBlock * numChannels * (bitsPerSample + 1) / 8 + 16 + 8 * (juce::int64)numChannels;
    // Tags some players append at the end (ID3v1, then or before it APEv2) are no
    // frames.
    juce::int64 end = total;
    {
        char tag[3] = {};
        if (end - streamStart >= 128 && input->setPosition(end - 128) && input->read(tag, 3) == 3 &&
            std::memcmp(tag, "TAG", 3) == 0)
            end -= 128;
        juce::uint8 footer[32] = {};
        if (end - streamStart >= 32 && input->setPosition(end - 32) && input->read(footer, 32) == 32 &&
            std::memcmp(footer, "APETAGEX", 8) == 0)
        {
            // Its size counts the items and this footer; a header before them is
            // counted apart.
            const auto size = (juce::int64)juce::ByteOrder::littleEndianInt(footer + 12);
            const bool hasHeader = (footer[23] & 0x80) != 0;
            const auto whole = size + (hasHeader ? 32 : 0);
            if (size >= 32 && whole <= end - streamStart)
                end -= whole;
        }
    }
    // Room for the last frame, cut short or whole, and the one before it.
    const auto from = juce::jmax(streamStart, end - 2 * largestFrame);
    juce::MemoryBlock tail;
    input->setPosition(from);
    input->readIntoMemoryBlock(tail, (ssize_t)(end - from));
    input->setPosition(position);
    const auto* bytes = static_cast<const juce::uint8*>(tail.getData());
    const auto size = tail.getSize();

    // The frame headers nearest the end that agree with the stream's header; a header
    // within a frame's data is rare, and a file made of them is not searched through.
    struct Candidate
    {
        size_t at;
        juce::uint64 first, samples;
        unsigned before = 0; // the checksum of the tail's bytes before it
    };
    std::vector<Candidate> found; // from the end back
    // The header nearest the end that disagrees with the stream's, when it lies after
    // every one that agrees.
    std::optional<Candidate> disagreeing;
    for (size_t at = size >= 2 ? size - 2 : 0; at-- > 0 && found.size() < (size_t)maxEndChecks;)
    {
        const auto header = frameHeaderAt(bytes + at, size - at);
        if (!header)
            continue;
        if (header->channels != numChannels || (header->bits != 0 && header->bits != bitsPerSample) ||
            (header->rate != 0 && (double)header->rate != sampleRate) || header->blocksize > maxBlock)
        {
            if (found.empty() && !disagreeing)
                disagreeing = Candidate{at, 0, 0};
            continue;
        }
        // Frames of one size are numbered; the first is of that size unless it is
        // also the last.
        const auto first = header->variable ? header->number : header->number * firstBlock;
        found.push_back({at, first, header->blocksize});
    }
    if (found.empty())
        return std::nullopt;
    // One pass over the bytes from the earliest header on gives every checksum asked.
    static const Crc16 crc;
    unsigned sum = 0;
    size_t next = found.size();
    for (size_t i = found.back().at; i < size; ++i)
    {
        while (next > 0 && found[next - 1].at == i)
            found[--next].before = sum;
        if (disagreeing && disagreeing->at == i)
            disagreeing->before = sum;
        sum = crc.step(sum, bytes[i]);
    }
    const auto holdsTo = [&](const Candidate& c, size_t to, unsigned beforeTo)
    { return Crc16::between(c.before, c.at, beforeTo, to) == 0; };
    // A whole frame that disagrees ends the file: the frames do not end before it.
    tailDisagrees = disagreeing && holdsTo(*disagreeing, size, sum);
    const auto endOf = [](const Candidate& c)
    { return (juce::int64)juce::jmin(c.first + c.samples, (juce::uint64)1 << 62); };
    for (size_t i = 0; i < found.size(); ++i)
    {
        const auto& c = found[i];
        // A frame whose checksum holds to the end is the last.
        if (holdsTo(c, size, sum))
            return endOf(c);
        // One whose checksum holds to the next header, which follows on from it, shows
        // that header to be the last frame's, cut short or damaged or followed by bytes
        // that are no frame: it reads as silence where it fails.
        if (i > 0 && found[i - 1].first == c.first + c.samples &&
            holdsTo(c, found[i - 1].at, found[i - 1].before))
            return endOf(found[i - 1]);
    }
    return std::nullopt;
}

bool FlacFrameReader::take(const FLAC__FrameHeader& frame, const FLAC__int32* const* channels)
{
    if (stopped)
        return false;
    // libFLAC gives every frame its first sample's number. A frame reached by a
    // seek starts at the sample sought, with fewer samples than the whole frame.
    const auto first = (juce::int64)frame.number.sample_number;
    juce::String fault;
    if (frame.channels != numChannels || frame.bits_per_sample != bitsPerSample ||
        (double)frame.sample_rate != sampleRate)
        fault = "its channels, sample size or rate differ from the header's";
    else if (frame.blocksize < 1 || frame.blocksize > maxBlock)
        fault = "it holds more samples than the header allows";
    // After damage the next good frame may begin further on, never before.
    else if (!seeking && (opened ? first < nextSample : first != nextSample))
        fault = "it does not follow on from the frame before";
    if (fault.isNotEmpty())
    {
        if (!opened)
            stop();
        else
            damaged(nextSample, fault);
        return opened;
    }
    if (!seeking && first > nextSample)
        damaged(nextSample, "frames are missing");
    Frame kept;
    kept.start = first;
    kept.samples = (int)frame.blocksize;
    kept.data.resize((size_t)numChannels * frame.blocksize);
    const auto shift = 32 - (int)bitsPerSample;
    for (unsigned c = 0; c < numChannels; ++c)
    {
        auto* dest = kept.data.data() + (size_t)c * frame.blocksize;
        for (unsigned i = 0; i < frame.blocksize; ++i)
            dest[i] = (int)((juce::uint32)channels[c][i] << shift);
    }
    if (seeking)
        heldFrom = first;
    held.push_back(std::move(kept));
    nextSample = first + frame.blocksize;
    return true;
}

void FlacFrameReader::damaged(juce::int64 at, const juce::String& why)
{
    if (damageSaid)
        return;
    damageSaid = true;
    TermMsg("FLAC file " + (name.isNotEmpty() ? "'" + name + "' " : juce::String()) +
            "has a damaged frame at " + juce::String((double)at / juce::jmax(1.0, sampleRate), 2) + " s (" +
            why + "): it plays as silence there.");
}

void FlacFrameReader::stop()
{
    stopped = true;
    held.clear();
}

bool FlacFrameReader::step()
{
    held.clear();
    heldFrom = nextSample;
    // A damaged frame passed over leaves nothing held: the next one is read.
    while (held.empty() && !stopped)
    {
        const auto state = FLAC__stream_decoder_get_state(decoder);
        if (state >= FLAC__STREAM_DECODER_END_OF_STREAM || !FLAC__stream_decoder_process_single(decoder))
            break;
        if (FLAC__stream_decoder_get_state(decoder) == FLAC__STREAM_DECODER_END_OF_STREAM && held.empty())
            break;
    }
    // Past a damaged frame libFLAC hands on silence in its place and the next good
    // frame in one step, and that frame's samples may come out as silence too: it is
    // read again by a seek to it, which decodes it alone.
    if (held.size() > 1)
    {
        nextSample = held.back().start;
        held.pop_back();
        decoderAhead = true;
    }
    if (held.empty() && FLAC__stream_decoder_get_state(decoder) == FLAC__STREAM_DECODER_END_OF_STREAM)
        // The frames end before the header's length: reads from here on are
        // silence, found without searching the file again.
        dataEnd = juce::jmin(dataEnd, nextSample);
    return !held.empty();
}

int FlacFrameReader::fromHeld(int* const* dest, int numDestChannels, int offset, juce::int64 start,
                              int numSamples)
{
    for (const auto& frame : held)
    {
        if (start < frame.start)
        {
            // A gap a damaged frame left.
            const int n = (int)juce::jmin((juce::int64)numSamples, frame.start - start);
            for (int c = 0; c < numDestChannels; ++c)
                if (dest[c] != nullptr)
                    std::memset(dest[c] + offset, 0, (size_t)n * sizeof(int));
            return n;
        }
        if (start < frame.start + frame.samples)
        {
            const auto at = (size_t)(start - frame.start);
            const int n = (int)juce::jmin((juce::int64)numSamples, frame.start + frame.samples - start);
            for (int c = 0; c < numDestChannels; ++c)
                if (dest[c] != nullptr)
                {
                    if (c < (int)numChannels)
                        std::memcpy(dest[c] + offset,
                                    frame.data.data() + (size_t)c * (size_t)frame.samples + at,
                                    (size_t)n * sizeof(int));
                    else
                        std::memset(dest[c] + offset, 0, (size_t)n * sizeof(int));
                }
            return n;
        }
    }
    // After the last frame held, up to where the next is to be read: a gap too.
    for (int c = 0; c < numDestChannels; ++c)
        if (dest[c] != nullptr)
            std::memset(dest[c] + offset, 0, (size_t)numSamples * sizeof(int));
    return numSamples;
}

bool FlacFrameReader::seekTo(juce::int64 sample)
{
    held.clear();
    decoderAhead = false;
    seeking = true;
    const bool found = FLAC__stream_decoder_seek_absolute(decoder, (FLAC__uint64)sample);
    seeking = false;
    if (found && !held.empty())
        return true;
    // A failed seek leaves the decoder to be flushed, and the next read to seek too.
    FLAC__stream_decoder_flush(decoder);
    held.clear();
    heldFrom = 0;
    nextSample = -1;
    return false;
}

bool FlacFrameReader::readSamples(int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                                  juce::int64 startSampleInFile, int numSamples)
{
    // Each seek either lands or steps back to read on; a file whose damage keeps
    // sending the reading back is given up on for this read.
    int seeks = 0;
    while (numSamples > 0 && !stopped && startSampleInFile >= 0 &&
           startSampleInFile < juce::jmin(lengthInSamples, dataEnd) && seeks < maxSeeksPerRead)
    {
        const int n = startSampleInFile >= heldFrom && startSampleInFile < nextSample
                          ? fromHeld(destSamples, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                     juce::jmin((juce::int64)numSamples, nextSample - startSampleInFile))
                          : 0;
        if (n > 0)
        {
            startOffsetInDestBuffer += n;
            startSampleInFile += n;
            numSamples -= n;
            continue;
        }
        // A little way ahead of the frames held, reading on costs less than a seek,
        // and passes damaged frames the way reading in order does.
        if (nextSample >= 0 && !decoderAhead && startSampleInFile >= nextSample &&
            startSampleInFile - nextSample <= walkingFrames * (juce::int64)maxBlock)
        {
            if (!step())
                break;
            continue;
        }
        ++seeks;
        if (seekTo(startSampleInFile))
            continue;
        // libFLAC finds no frame there: one inside a damaged frame may be found
        // from a frame before it and read on to.
        bool found = false;
        for (int back = 1; back <= 4 && !found && startSampleInFile > 0; ++back)
            found = seekTo(juce::jmax((juce::int64)0, startSampleInFile - back * 2 * (juce::int64)maxBlock));
        if (found)
            continue;
        if (dataEnd == std::numeric_limits<juce::int64>::max())
            // No frame holds the sample up to the end of the bytes, and where the
            // frames end is not known: the data ends before it.
            dataEnd = startSampleInFile;
        else
            damaged(startSampleInFile, "libFLAC cannot decode it");
        break;
    }
    for (int c = 0; c < numDestChannels; ++c)
        if (destSamples[c] != nullptr && numSamples > 0)
            std::memset(destSamples[c] + startOffsetInDestBuffer, 0, (size_t)numSamples * sizeof(int));
    return true;
}
