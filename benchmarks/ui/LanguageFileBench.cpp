#include "support/TestSupport.h"
#include "ui/Languages.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

// The one reader of translation files on a large file of distinct texts, at 2,500
// and 10,000 lines (the most a file may hold): the time grows with the lines, 4x for
// 4x (JUCE's own reader searched its table once per line: 16x). Then a 3 MB file of
// 15 times too many lines, which is refused after one pass over it.
static void BM_LanguageFile(benchmark::State& st)
{
    const auto folder = uniqueTempFolder("ombra-language-bench");
    setenv("OMBRA_SUPPORT_DIR", folder.getFullPathName().toRawUTF8(), 1);
    const auto file = folder.getChildFile("Languages/Large.language");
    file.create();
    juce::MemoryOutputStream text;
    text << "language: Large\n";
    for (int i = 1; i < (int)st.range(0); ++i)
        text << "\"k" << juce::String(i).paddedLeft('0', 7) << "\" = \"v" << i << "\"\n";
    file.replaceWithData(text.getData(), text.getDataSize());
    for (auto _ : st)
        Languages::loadTranslationFile(file);
    const bool loaded = juce::translate("k0000002") == "v2";
    if (loaded != (st.range(0) <= Languages::maxLines))
        st.SkipWithError("the file was not read as expected");
    st.SetItemsProcessed(st.iterations() * st.range(0));
    juce::LocalisedStrings::setCurrentMappings(nullptr);
    folder.deleteRecursively();
}
BENCHMARK(BM_LanguageFile)->Arg(2500)->Arg(10000)->Arg(150000)->Unit(benchmark::kMillisecond);

// A translation whose header holds thousands of "countries:" lines of 40 codes each,
// at 2,497 and 9,988 lines (3 MB; JUCE's own reader took minutes for 9,990): 4x the
// lines cost 4x.
static void BM_LanguageHeaderLines(benchmark::State& st)
{
    const auto folder = uniqueTempFolder("ombra-language-header-bench");
    setenv("OMBRA_SUPPORT_DIR", folder.getFullPathName().toRawUTF8(), 1);
    const auto file = folder.getChildFile("Languages/Header.language");
    file.create();
    juce::MemoryOutputStream text;
    text << "language: Header\n";
    for (int i = 0; i < (int)st.range(0); ++i)
    {
        text << "countries:";
        for (int j = 0; j < 40; ++j)
            text << " c" << i << "x" << j;
        text << "\n";
    }
    text << "\"Keyboard\" = \"Tastiera\"\n";
    file.replaceWithData(text.getData(), text.getDataSize());
    for (auto _ : st)
        Languages::loadTranslationFile(file);
    if (juce::translate("Keyboard") != "Tastiera")
        st.SkipWithError("the file was not read");
    st.SetItemsProcessed(st.iterations() * st.range(0));
    juce::LocalisedStrings::setCurrentMappings(nullptr);
    folder.deleteRecursively();
}
BENCHMARK(BM_LanguageHeaderLines)->Arg(2497)->Arg(9988)->Unit(benchmark::kMillisecond);
