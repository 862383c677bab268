#include "cuelists/AudioFileBytes.h"
#include "cuelists/AudioFiles.h"
#include "cuelists/TimelineAudioEvent.h"
#include "cuelists/TimelineAudioPlayer.h"

#include <FLAC/stream_encoder.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace
{
// Opening a file as a drag over a timeline does, from disk: a 1 s WAV with a cue
// list of `range(0)` region texts (28 bytes each; 149,796 are 4 MB), or a 0.1 s AIFF
// with as many markers (up to 65,535). The cost must grow with the file no faster
// than its size: compare the two sizes of each.
void openFile(benchmark::State& state, const juce::MemoryBlock& bytes, const char* extension)
{
    juce::TemporaryFile temp(extension);
    if (!temp.getFile().replaceWithData(bytes.getData(), bytes.getSize()))
    {
        state.SkipWithError("cannot write the file");
        return;
    }
    for (auto _ : state)
    {
        auto reader = AudioFiles::open(temp.getFile());
        benchmark::DoNotOptimize(reader);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes.getSize());
}

void BM_OpenWavWithRegionTexts(benchmark::State& state)
{
    openFile(state, AudioFileBytes::wav({AudioFileBytes::cueTexts({}, (int)state.range(0))}, 44100), ".wav");
}
BENCHMARK(BM_OpenWavWithRegionTexts)->Arg(149796)->Arg(4 * 149796)->Unit(benchmark::kMillisecond);

void BM_OpenWavWithCueLabels(benchmark::State& state)
{
    openFile(state, AudioFileBytes::wav({AudioFileBytes::cueTexts({"go"}, 0, (int)state.range(0))}, 44100),
             ".wav");
}
BENCHMARK(BM_OpenWavWithCueLabels)
    ->Arg(250)
    ->Arg(1000)
    ->Arg(262144)
    ->Arg(4 * 262144)
    ->Unit(benchmark::kMillisecond);

void BM_OpenAiffWithMarkers(benchmark::State& state)
{
    std::vector<const char*> names((size_t)state.range(0), "marker");
    juce::MemoryOutputStream out;
    out.writeShortBigEndian((short)names.size());
    for (size_t i = 0; i < names.size(); ++i)
    {
        out.writeShortBigEndian((short)(i + 1));
        out.writeIntBigEndian((int)i);
        out.writeByte(6);
        out.write("marker", 6);
        out.writeByte(0);
    }
    openFile(state, AudioFileBytes::aiff({AudioFileBytes::aiffChunk("MARK", out.getMemoryBlock())}), ".aiff");
}
BENCHMARK(BM_OpenAiffWithMarkers)->Arg(16383)->Arg(4 * 16383)->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
// A FLAC file of `seconds` of 44.1 kHz stereo in frames of `frameSamples`, written
// once per run by libFLAC at its fastest setting: 4,096 as encoders write, or 16,
// the least the format allows (a few bytes a frame, the hostile bound: the most
// frames for the bytes).
const juce::File& flacFile(int seconds, int frameSamples)
{
    static std::map<std::pair<int, int>, std::unique_ptr<juce::TemporaryFile>> made;
    auto& temp = made[{seconds, frameSamples}];
    if (temp != nullptr)
        return temp->getFile();
    temp = std::make_unique<juce::TemporaryFile>(".flac");
    auto* encoder = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels(encoder, 2);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
    FLAC__stream_encoder_set_sample_rate(encoder, 44100);
    FLAC__stream_encoder_set_compression_level(encoder, 0);
    FLAC__stream_encoder_set_blocksize(encoder, (unsigned)frameSamples);
    if (FLAC__stream_encoder_init_file(encoder, temp->getFile().getFullPathName().toRawUTF8(), nullptr,
                                       nullptr) == FLAC__STREAM_ENCODER_INIT_STATUS_OK)
    {
        // A second of a 440 Hz tone, over and over.
        std::vector<FLAC__int32> second(2 * 44100);
        for (size_t i = 0; i < second.size(); ++i)
            second[i] = (FLAC__int32)(12000.0 * std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 *
                                                         (double)(i / 2) / 44100.0));
        for (int i = 0; i < seconds; ++i)
            FLAC__stream_encoder_process_interleaved(encoder, second.data(), 44100);
        FLAC__stream_encoder_finish(encoder);
    }
    FLAC__stream_encoder_delete(encoder);
    return temp->getFile();
}

// FLAC's CRC-8 (`bits` 8, polynomial 0x07) or CRC-16 (16, 0x8005) of the bytes.
unsigned crc(const std::vector<unsigned char>& bytes, int bits, unsigned polynomial)
{
    unsigned value = 0;
    const unsigned top = 1u << (bits - 1), mask = (1u << bits) - 1;
    for (const auto byte : bytes)
    {
        value ^= (unsigned)byte << (bits - 8);
        for (int bit = 0; bit < 8; ++bit)
            value = ((value & top) != 0 ? (value << 1) ^ polynomial : value << 1) & mask;
    }
    return value;
}

// Silence of 44.1 kHz stereo in frames of `frameSamples`, a few bytes each, made
// here byte by byte, under a header that claims `claimed` samples.
juce::MemoryBlock silentFlac(juce::uint64 total, juce::uint64 frameSamples, juce::uint64 claimed)
{
    const auto frames = (total + frameSamples - 1) / frameSamples;
    juce::MemoryOutputStream out;
    out.write("fLaC", 4);
    // STREAMINFO, the last metadata block: 34 bytes.
    const unsigned char info[] = {
        0x80, 0, 0, 34, (unsigned char)(frameSamples >> 8), (unsigned char)frameSamples,
        (unsigned char)(frameSamples >> 8), (unsigned char)frameSamples, 0, 0, 0, 0, 0, 0,
        // 44,100 Hz (20 bits), 2 channels less one (3), 16 bits less one (5),
        // total samples (36)
        0x0a, 0xc4, 0x42, (unsigned char)(0xf0 | (claimed >> 32)), (unsigned char)(claimed >> 24),
        (unsigned char)(claimed >> 16), (unsigned char)(claimed >> 8), (unsigned char)claimed};
    out.write(info, sizeof(info));
    out.writeRepeatedByte(0, 16); // no MD5
    for (juce::uint64 n = 0; n < frames; ++n)
    {
        // Sync, fixed block size; block size from the header's end, 44.1 kHz; two
        // independent channels of 16 bits; the frame number (UTF-8 coded).
        std::vector<unsigned char> frame = {0xff, 0xf8, 0x79, 0x18};
        if (n < 0x80)
            frame.push_back((unsigned char)n);
        else if (n < 0x800)
            frame.insert(frame.end(), {(unsigned char)(0xc0 | (n >> 6)), (unsigned char)(0x80 | (n & 0x3f))});
        else
            frame.insert(frame.end(),
                         {(unsigned char)(0xe0 | (n >> 12)), (unsigned char)(0x80 | ((n >> 6) & 0x3f)),
                          (unsigned char)(0x80 | (n & 0x3f))});
        const auto samples = std::min(frameSamples, total - n * frameSamples);
        frame.push_back((unsigned char)((samples - 1) >> 8));
        frame.push_back((unsigned char)(samples - 1));
        frame.push_back((unsigned char)crc(frame, 8, 0x07));
        // Two constant subframes of 0.
        frame.insert(frame.end(), {0, 0, 0, 0, 0, 0});
        const auto sum = crc(frame, 16, 0x8005);
        frame.push_back((unsigned char)(sum >> 8));
        frame.push_back((unsigned char)sum);
        out.write(frame.data(), frame.size());
    }
    return out.getMemoryBlock();
}

// The other hostile bound: the most samples for the bytes. Frames of 65,535 samples
// (the most the format allows) of silence in both channels: 24 hours of 44.1 kHz
// stereo (the longest file accepted) in 1 MB.
const juce::File& silentFlacFile(int seconds)
{
    static std::map<int, std::unique_ptr<juce::TemporaryFile>> made;
    auto& temp = made[seconds];
    if (temp != nullptr)
        return temp->getFile();
    temp = std::make_unique<juce::TemporaryFile>(".flac");
    const auto total = (juce::uint64)seconds * 44100;
    const auto bytes = silentFlac(total, 65535, total);
    temp->getFile().replaceWithData(bytes.getData(), bytes.getSize());
    return temp->getFile();
}

// A file of `range(0)` seconds in frames of `range(1)` samples: 65,535 is the
// byte-by-byte silence above, others as libFLAC writes them.
const juce::File& flacFileOf(const benchmark::State& state)
{
    return state.range(1) == 65535 ? silentFlacFile((int)state.range(0))
                                   : flacFile((int)state.range(0), (int)state.range(1));
}

void flacArgs(benchmark::internal::Benchmark* b)
{
    b->Args({30, 4096})
        ->Args({3600, 4096})
        ->Args({60, 16})
        ->Args({600, 16})
        ->Args({3600, 65535})
        ->Args({24 * 3600, 65535})
        ->Unit(benchmark::kMillisecond);
}

// What an operator waits for on a FLAC file of `range(0)` seconds in frames of
// `range(1)` samples: the figure must not grow with the file, nor with its frames. A drag over a
// timeline (and the check of a drop) reads the file's facts.
void BM_FlacDragOver(benchmark::State& state)
{
    const auto& file = flacFileOf(state);
    for (auto _ : state)
    {
        auto facts = AudioFiles::read(file);
        if (!facts)
            state.SkipWithError("refused");
        benchmark::DoNotOptimize(facts);
    }
}
BENCHMARK(BM_FlacDragOver)->Apply(flacArgs);

// Opening the cuelist editor (and every edit, delete or drop in it) makes each
// audio event again: the reader is opened, the waveform left to its own thread.
void openEditor(benchmark::State& state, const juce::File& file, int lengthMs, bool firstJudgement = false)
{
    juce::AudioThumbnailCache cache(4);
    for (auto _ : state)
    {
        if (firstJudgement)
            AudioFiles::forgetRefusals();
        TimelineAudioEvent event(1, file, file.getFileName(), 0, lengthMs, cache);
        benchmark::DoNotOptimize(event.thumbnail.getNumChannels());
        cache.clear();
    }
}

void BM_FlacEditorOpen(benchmark::State& state)
{
    openEditor(state, flacFileOf(state), (int)state.range(0) * 1000);
}
BENCHMARK(BM_FlacEditorOpen)->Apply(flacArgs);

// Go when the cue clock has reached an event: the file is loaded and put where the
// clock is (half way through it). Reading from there is the device's or the
// read-ahead thread's work, measured on its own below.
void BM_FlacGo(benchmark::State& state)
{
    const auto& file = flacFileOf(state);
    TimelineAudioPlayer player(false, 0);
    for (auto _ : state)
    {
        if (!player.load(file))
            state.SkipWithError("refused");
        player.setPositionSeconds(state.range(0) / 2.0);
        benchmark::DoNotOptimize(player.getPositionSeconds());
    }
}
BENCHMARK(BM_FlacGo)->Apply(flacArgs);

// The first block played after Go, read where the clock is: a place anywhere in
// the file, sought afresh each time.
void BM_FlacFirstBlockAtTheClock(benchmark::State& state)
{
    const auto& file = flacFileOf(state);
    auto reader = AudioFiles::open(file);
    if (reader == nullptr)
    {
        state.SkipWithError("refused");
        return;
    }
    juce::AudioBuffer<float> out(2, 512);
    juce::Random random(7);
    for (auto _ : state)
    {
        const auto at = (juce::int64)(random.nextDouble() * (double)(reader->lengthInSamples - 512));
        reader->read(&out, 0, 512, at, true, true);
        benchmark::DoNotOptimize(out.getSample(0, 0));
    }
}
BENCHMARK(BM_FlacFirstBlockAtTheClock)->Apply(flacArgs);

// `seconds` of frames as flacFile writes them under a header that claims 536,869,888
// samples, as the flac tool writes when it encodes from a pipe.
const juce::File& lyingFlacFile(int seconds)
{
    static std::map<int, std::unique_ptr<juce::TemporaryFile>> made;
    auto& temp = made[seconds];
    if (temp != nullptr)
        return temp->getFile();
    temp = std::make_unique<juce::TemporaryFile>(".flac");
    juce::MemoryBlock bytes;
    flacFile(seconds, 4096).loadFileAsData(bytes);
    const auto lying = AudioFileBytes::withStreamInfo(bytes, 108, 36, 536869888);
    temp->getFile().replaceWithData(lying.getData(), lying.getSize());
    return temp->getFile();
}

// Painting the waveform zoomed in finer than one of its values (a step of the
// timeline's "+"): 1,000 pixels for half a second, at a new place each time. On an
// hour of FLAC (`range(1)` 0), anywhere in it; under the lying header (1), over 10 s
// of frames, anywhere in the length it claims. The paint draws what the waveform
// holds and must not grow with the file.
void BM_FlacWaveformPaintZoomedIn(benchmark::State& state)
{
    const int seconds = (int)state.range(0);
    const bool lying = state.range(1) != 0;
    const auto& file = lying ? lyingFlacFile(seconds) : flacFile(seconds, 4096);
    juce::AudioThumbnailCache cache(4);
    const double claimed = lying ? 536869888.0 / 44100.0 : (double)seconds;
    TimelineAudioEvent event(1, file, file.getFileName(), 0, (int)(claimed * 1000.0), cache);
    juce::Image image(juce::Image::RGB, 1000, 100, true);
    juce::Graphics g(image);
    juce::Random random(11);
    for (auto _ : state)
    {
        const double at = random.nextDouble() * (claimed - 1.0);
        event.thumbnail.drawChannels(g, image.getBounds(), at, at + 0.5, 1.0f);
    }
}
BENCHMARK(BM_FlacWaveformPaintZoomedIn)->Args({3600, 0})->Args({10, 1})->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
// A FLAC file as flacFileOf makes it under a header that leaves its length at 0, as
// an encoder writing to a pipe does: the length comes from the last frame.
const juce::File& unknownLengthFlacFile(const benchmark::State& state)
{
    static std::map<std::pair<int, int>, std::unique_ptr<juce::TemporaryFile>> made;
    auto& temp = made[{(int)state.range(0), (int)state.range(1)}];
    if (temp != nullptr)
        return temp->getFile();
    temp = std::make_unique<juce::TemporaryFile>(".flac");
    juce::MemoryBlock bytes;
    flacFileOf(state).loadFileAsData(bytes);
    const auto unknown = AudioFileBytes::withStreamInfo(bytes, 108, 36, 0);
    temp->getFile().replaceWithData(unknown.getData(), unknown.getSize());
    return temp->getFile();
}

// A drag over a timeline of a FLAC file of unknown length: the header, the first
// frame and the file's tail are read, whatever its length.
void BM_FlacOfUnknownLengthDragOver(benchmark::State& state)
{
    const auto& file = unknownLengthFlacFile(state);
    for (auto _ : state)
    {
        auto facts = AudioFiles::read(file);
        if (!facts || facts->samples != state.range(0) * 44100)
            state.SkipWithError("refused or misread");
        benchmark::DoNotOptimize(facts);
    }
}
BENCHMARK(BM_FlacOfUnknownLengthDragOver)
    ->Args({30, 4096})
    ->Args({3600, 4096})
    ->Args({3600, 65535})
    ->Args({24 * 3600, 65535})
    ->Unit(benchmark::kMillisecond);

// A crafted FLAC of unknown length whose tail is as costly to measure as a header
// allows: 8 channels of 24 bits in frames of up to 65,535 samples (the largest frame
// 1.6 MB), one real frame, then 1.6 MB of zeros with `range(0)` frame headers that
// agree with the stream's spread over them, none of whose frames holds. Opened as a
// drag over a timeline does: the figure must stay near one read of the tail.
void BM_FlacOfUnknownLengthForgedTail(benchmark::State& state)
{
    juce::TemporaryFile temp(".flac");
    juce::MemoryOutputStream out;
    out.write("fLaC", 4);
    const unsigned char info[] = {0x80, 0, 0, 34, 0, 16, 0xff, 0xff, 0, 0, 0, 0, 0, 0,
                                  // 44,100 Hz (20 bits), 8 channels less one (3), 24 bits less one
                                  // (5), no total (36)
                                  0x0a, 0xc4, 0x4f, 0x70, 0, 0, 0, 0};
    out.write(info, sizeof(info));
    out.writeRepeatedByte(0, 16); // no MD5
    // A frame header of variable size starting at `first`, 4,096 samples, 44.1 kHz,
    // 8 independent channels of 24 bits.
    const auto header = [](unsigned first)
    {
        std::vector<unsigned char> h = {0xff, 0xf9, 0x79, 0x7c};
        if (first < 0x80)
            h.push_back((unsigned char)first);
        else
            h.insert(h.end(),
                     {(unsigned char)(0xf0 | (first >> 18)), (unsigned char)(0x80 | ((first >> 12) & 0x3f)),
                      (unsigned char)(0x80 | ((first >> 6) & 0x3f)), (unsigned char)(0x80 | (first & 0x3f))});
        h.insert(h.end(), {0x0f, 0xff});
        h.push_back((unsigned char)crc(h, 8, 0x07));
        return h;
    };
    auto frame = header(0);
    for (int c = 0; c < 8; ++c)
        frame.insert(frame.end(), {0, 0, 0, 0}); // constant 0
    const auto sum = crc(frame, 16, 0x8005);
    frame.push_back((unsigned char)(sum >> 8));
    frame.push_back((unsigned char)sum);
    out.write(frame.data(), frame.size());
    const int tail = 1600000;
    const int forged = (int)state.range(0);
    std::vector<unsigned char> zeros((size_t)tail, 0);
    for (int i = 0; i < forged; ++i)
    {
        const auto h = header(4096u * (unsigned)(i + 1));
        std::copy(h.begin(), h.end(), zeros.begin() + (size_t)(tail / forged * i + 100));
    }
    out.write(zeros.data(), zeros.size());
    if (!temp.getFile().replaceWithData(out.getData(), out.getDataSize()))
    {
        state.SkipWithError("cannot write the file");
        return;
    }
    for (auto _ : state)
    {
        auto facts = AudioFiles::read(temp.getFile());
        benchmark::DoNotOptimize(facts);
    }
}
BENCHMARK(BM_FlacOfUnknownLengthForgedTail)->Arg(40)->Unit(benchmark::kMillisecond);

// An Ogg Vorbis file of `seconds` of 44.1 kHz stereo: 10 s written by JUCE's
// writer, its audio pages repeated (numbered on, their checksums made again) until
// the file is that long. `chained`: a second stream of 10 s follows.
const juce::File& oggFile(int seconds, bool chained)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<juce::TemporaryFile>> made;
    auto& temp = made[{seconds, chained}];
    if (temp != nullptr)
        return temp->getFile();
    temp = std::make_unique<juce::TemporaryFile>(".ogg");
    const auto ten = AudioFileBytes::encoded(juce::OggVorbisAudioFormat(), 10.0);
    const auto* bytes = static_cast<const unsigned char*>(ten.getData());
    struct Page
    {
        size_t at, size;
    };
    std::vector<Page> pages;
    for (size_t at = 0; at + 27 <= ten.getSize() && std::memcmp(bytes + at, "OggS", 4) == 0;)
    {
        size_t size = 27 + bytes[at + 26];
        for (int s = 0; s < bytes[at + 26]; ++s)
            size += bytes[at + 27 + s];
        pages.push_back({at, size});
        at += size;
    }
    const auto granuleOf = [](const unsigned char* page)
    {
        juce::int64 g = 0;
        for (int k = 7; k >= 0; --k)
            g = (g << 8) | page[6 + k];
        return g;
    };
    // The header pages carry granule 0; the audio pages follow.
    size_t firstAudio = 0;
    while (firstAudio < pages.size() && granuleOf(bytes + pages[firstAudio].at) == 0)
        ++firstAudio;
    const auto span = granuleOf(bytes + pages.back().at);
    const int repeats = juce::jmax(1, seconds / 10);
    juce::MemoryOutputStream out;
    for (size_t p = 0; p < firstAudio; ++p)
        out.write(bytes + pages[p].at, pages[p].size);
    juce::uint32 sequence = (juce::uint32)firstAudio;
    std::vector<unsigned char> page;
    for (int r = 0; r < repeats; ++r)
        for (size_t p = firstAudio; p < pages.size(); ++p)
        {
            page.assign(bytes + pages[p].at, bytes + pages[p].at + pages[p].size);
            const bool last = r == repeats - 1 && p == pages.size() - 1;
            page[5] = (unsigned char)(last ? page[5] : (page[5] & ~4));
            auto granule = granuleOf(page.data());
            if (granule >= 0)
                granule += (juce::int64)r * span;
            for (int k = 0; k < 8; ++k)
                page[6 + (size_t)k] = (unsigned char)(granule >> (8 * k));
            for (int k = 0; k < 4; ++k)
                page[18 + (size_t)k] = (unsigned char)(sequence >> (8 * k));
            ++sequence;
            std::memset(page.data() + 22, 0, 4);
            const auto sum = AudioFileBytes::oggPageCrc(page.data(), page.size());
            for (int k = 0; k < 4; ++k)
                page[22 + (size_t)k] = (unsigned char)(sum >> (8 * k));
            out.write(page.data(), page.size());
        }
    auto file = out.getMemoryBlock();
    if (chained)
        file = AudioFileBytes::oggChain({file, ten});
    temp->getFile().replaceWithData(file.getData(), file.getSize());
    return temp->getFile();
}

// A drag over a timeline (and the check of a drop, every editor open and Go) reads
// an Ogg file's facts. One stream is checked from its first and last pages: the
// figure must not grow with the file. `range(1)` 1: a chain of two streams, each of
// whose pages is looked at.
void BM_OggDragOver(benchmark::State& state)
{
    const auto& file = oggFile((int)state.range(0), state.range(1) != 0);
    for (auto _ : state)
    {
        auto facts = AudioFiles::read(file);
        if (!facts)
            state.SkipWithError("refused");
        benchmark::DoNotOptimize(facts);
    }
    state.counters["MB"] = (double)file.getSize() / 1.0e6;
}
BENCHMARK(BM_OggDragOver)
    ->Args({10, 0})
    ->Args({3600, 0})
    ->Args({60, 1})
    ->Args({3600, 1})
    ->Unit(benchmark::kMillisecond);

// A one-hour Ogg file followed by `range(0)` MiB of padding that holds no page: refused
// from its last 64 KiB (libvorbisfile's search for the last page took 33 s behind
// 64 MiB). The figure must not grow with the padding.
void BM_OggWithPaddingRefused(benchmark::State& state)
{
    static std::map<int, std::unique_ptr<juce::TemporaryFile>> made;
    auto& temp = made[(int)state.range(0)];
    if (temp == nullptr)
    {
        temp = std::make_unique<juce::TemporaryFile>(".ogg");
        juce::MemoryBlock bytes;
        oggFile(3600, false).loadFileAsData(bytes);
        bytes.append(juce::MemoryBlock((size_t)state.range(0) << 20, true).getData(), (size_t)state.range(0)
                                                                                          << 20);
        temp->getFile().replaceWithData(bytes.getData(), bytes.getSize());
    }
    for (auto _ : state)
    {
        AudioFiles::forgetRefusals(); // the first judgement of the file, every time
        if (AudioFiles::read(temp->getFile()))
            state.SkipWithError("taken");
    }
}
BENCHMARK(BM_OggWithPaddingRefused)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
// The byte `range(1)` fills a gap with: 'O' (each one a place a search for "OggS"
// stops at) or 0.
char gapByte(const benchmark::State& state)
{
    return state.range(1) != 0 ? 'O' : '\0';
}

// Two 10 s Ogg streams one after the other with `range(0)` KiB of `gapByte` between
// them (`range(2)` 0), or one 20 s stream with the gap between two of its pages (1).
const juce::File& oggWithGap(const benchmark::State& state)
{
    static std::map<std::tuple<int, int, int>, std::unique_ptr<juce::TemporaryFile>> made;
    auto& temp = made[{(int)state.range(0), (int)state.range(1), (int)state.range(2)}];
    if (temp != nullptr)
        return temp->getFile();
    temp = std::make_unique<juce::TemporaryFile>(".ogg");
    const auto gap = (size_t)state.range(0) << 10;
    juce::MemoryBlock bytes;
    if (state.range(2) == 0)
    {
        const auto ten = AudioFileBytes::encoded(juce::OggVorbisAudioFormat(), 10.0);
        bytes = AudioFileBytes::withBytesAt(AudioFileBytes::oggChain({ten, ten}), ten.getSize(), gap,
                                            gapByte(state));
    }
    else
    {
        oggFile(20, false).loadFileAsData(bytes);
        const auto pages = AudioFileBytes::oggPageOffsets(bytes);
        bytes = AudioFileBytes::withBytesAt(bytes, pages[pages.size() / 2], gap, gapByte(state));
    }
    temp->getFile().replaceWithData(bytes.getData(), bytes.getSize());
    return temp->getFile();
}

// Gaps of 1 MiB (a picture or a tag left between two recordings) and 4 MiB, of each
// byte, between two streams and inside one: the figure of the larger must stay near
// four times the smaller's.
void gapArgs(benchmark::internal::Benchmark* b)
{
    for (const int within : {0, 1})
        for (const int byte : {1, 0})
            for (const int kib : {1024, 4096})
                b->Args({kib, byte, within});
    b->Unit(benchmark::kMillisecond);
}

// A drag over a timeline (and the check of a drop).
void BM_OggGapDragOver(benchmark::State& state)
{
    const auto& file = oggWithGap(state);
    bool taken = false;
    for (auto _ : state)
    {
        AudioFiles::forgetRefusals(); // the first judgement of the file, every time
        taken = AudioFiles::read(file).has_value();
    }
    state.counters["taken"] = taken ? 1 : 0;
}
BENCHMARK(BM_OggGapDragOver)->Apply(gapArgs);

// Opening the cuelist editor on an event of the file.
void BM_OggGapEditorOpen(benchmark::State& state)
{
    openEditor(state, oggWithGap(state), 20000, true);
}
BENCHMARK(BM_OggGapEditorOpen)->Apply(gapArgs);

// Go with the clock 15 s into the event: the file is loaded and put there; then the
// first block is read where the clock is, as the read-ahead thread reads it (the
// device's callback is not run here).
void BM_OggGapGo(benchmark::State& state)
{
    const auto& file = oggWithGap(state);
    TimelineAudioPlayer player(false, 0);
    juce::AudioBuffer<float> block(2, 512);
    bool loaded = false;
    for (auto _ : state)
    {
        AudioFiles::forgetRefusals(); // the first judgement of the file, every time
        loaded = player.load(file);
        player.setPositionSeconds(15.0);
        if (auto reader = loaded ? AudioFiles::open(file) : nullptr)
            reader->read(&block, 0, 512, 15 * 44100, true, true);
    }
    state.counters["taken"] = loaded ? 1 : 0;
}
BENCHMARK(BM_OggGapGo)->Apply(gapArgs);

// A second of play of a cuelist whose event is a refused file (a gap between two
// links): the timeline asks its player for the file on each of its 100 ticks while the
// event should sound. The file is judged on the first and taken as refused on the
// others: the figure must stay near one Go's.
void BM_OggGapSecondOfPlay(benchmark::State& state)
{
    const auto& file = oggWithGap(state);
    TimelineAudioPlayer player(false, 0);
    bool loaded = false;
    for (auto _ : state)
    {
        AudioFiles::forgetRefusals(); // the first tick judges the file
        for (int tick = 0; tick < 100; ++tick)
            loaded = player.load(file);
    }
    state.counters["taken"] = loaded ? 1 : 0;
}
BENCHMARK(BM_OggGapSecondOfPlay)
    ->Args({1024, 1, 0})
    ->Args({4096, 1, 0})
    ->Args({1024, 0, 0})
    ->Args({4096, 0, 0})
    ->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
// A drop of a FLAC file of 10 frames of 4,096 samples (0.93 s, 202 bytes) whose header
// claims `range(0)` seconds: the length the drop stores (`storedMs`) must be what the
// frames hold, 928 ms, whatever the header claims.
void BM_FlacCraftedLengthStored(benchmark::State& state)
{
    juce::TemporaryFile temp(".flac");
    const auto bytes = silentFlac(10 * 4096, 4096, (juce::uint64)state.range(0) * 44100);
    temp.getFile().replaceWithData(bytes.getData(), bytes.getSize());
    int stored = -1;
    for (auto _ : state)
    {
        const auto facts = AudioFiles::read(temp.getFile());
        stored = facts ? facts->lengthMs : -1;
    }
    state.counters["bytes"] = (double)bytes.getSize();
    state.counters["storedMs"] = stored;
}
BENCHMARK(BM_FlacCraftedLengthStored)->Arg(1)->Arg(3600)->Arg(24 * 3600 - 1)->Unit(benchmark::kMillisecond);
} // namespace
