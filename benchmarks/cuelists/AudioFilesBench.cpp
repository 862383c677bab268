#include "cuelists/AudioFileBytes.h"
#include "cuelists/AudioFiles.h"

#include <benchmark/benchmark.h>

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
// Opening a FLAC file of `range(0)` seconds of stereo: its frames are decoded once
// and checked against its header before JUCE is given it. The cost must grow with
// the length no faster than it: compare 30 s and 120 s.
void BM_OpenFlac(benchmark::State& state)
{
    openFile(state, AudioFileBytes::encoded(juce::FlacAudioFormat(), (double)state.range(0)), ".flac");
}
BENCHMARK(BM_OpenFlac)->Arg(30)->Arg(120)->Unit(benchmark::kMillisecond);
} // namespace
