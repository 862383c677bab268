#include "ui/ClipboardOffer.h"

#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

// What asking the clipboard's owner costs before a paste: xclip offering a text of
// 4 bytes (handed over whole: only its type is read) or of 1 MiB (handed over in
// parts, each taken and dropped). Needs a display and xclip.
static void BM_ClipboardOfferAsk(benchmark::State& st)
{
    const int bytes = st.range(0) != 0 ? 1 << 20 : 4;
    const juce::TemporaryFile text;
    text.getFile().replaceWithText(juce::String::repeatedString("1 + ", bytes / 4));
    juce::ChildProcess owner;
    if (!owner.start(juce::StringArray{"xclip", "-quiet", "-selection", "clipboard", "-i",
                                       text.getFile().getFullPathName()},
                     0))
    {
        st.SkipWithError("xclip did not start");
        return;
    }
    // Until xclip holds the clipboard.
    for (int wait = 0; wait < 100; ++wait)
    {
        juce::ChildProcess reader;
        if (reader.start(juce::StringArray{"sh", "-c", "xclip -o -selection clipboard | wc -c"}) &&
            reader.readAllProcessOutput().trim().getIntValue() == bytes)
            break;
        juce::Thread::sleep(50);
    }
    ClipboardOffer::Offer offer;
    for (auto _ : st)
        benchmark::DoNotOptimize(offer = ClipboardOffer::ask());
    if (offer.inParts != (bytes > 4) || (offer.inParts && offer.bytes != static_cast<size_t>(bytes)))
        st.SkipWithError("the offer was not read as it was made");
    owner.kill();
}
BENCHMARK(BM_ClipboardOfferAsk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
