// Cuelist playback against its model: the input picks the seed and the length of a
// generated sequence of edits and operations, which the real layer must play as the
// model says (see tests/engine/PlaybackGate.h). A failure prints the seed and the
// shortest sequence that fails.
#include "FuzzSupport.h"

#include "engine/PlaybackGate.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9)
        return -1;
    uint64_t seed = 0;
    for (size_t i = 0; i < 8; ++i)
        seed = seed << 8 | data[i];
    const int length = 10 + data[8] % 91;
    const auto report = playbackgate::runSeeds(seed, 1, length);
    if (!report.empty())
        FuzzSupport::fail("the layer played other than the model says", juce::String(report));
    return 0;
}
