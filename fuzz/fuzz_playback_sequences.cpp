// Cuelist playback against its model: each byte of the input is one choice of the
// generator (the cues opened, then step after step: Go, Stop, `<`, `>`, clicks, keys,
// MIDI and wing events, the clock, edits of numbers, times, levels, triggers and
// finishes, and the show-control cell that owns the layer: its button lit or let go and
// its fader moved to a level), so the fuzzer steers the sequence itself. The real layer must play it as
// the model says (see tests/engine/PlaybackGate.h). A failure prints the shortest
// sequence that fails.
#include "FuzzSupport.h"

#include "engine/PlaybackGate.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return -1;
    playbackgate::ByteChoices choices(data, size);
    // At most 80 steps: each edit replays the steps before it (to compare with the list
    // as it was), so an input's time grows with the square of its steps; 80 keep the
    // longest seed near a second under the sanitizers, and the suite's own runs go longer.
    const auto report = playbackgate::check(playbackgate::generate(choices, 80));
    if (!report.empty())
        FuzzSupport::fail("the layer played other than the model says", juce::String(report));
    return 0;
}
