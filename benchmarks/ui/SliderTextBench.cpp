#include "base/TermMsg.h"
#include "showcontrol/TempoSlider.h"
#include "ui/SliderTextBox.h"

#include <benchmark/benchmark.h>

// Text typed into a slider's box that is no number is looked for among the texts the
// slider shows for its steps ("Open", a range's name) before it is refused: the cost of
// one refusal on the show-control Tempo box (37,500 steps, each step's text made anew)
// and on a slider of 100,000 steps, the most that are searched.
static void BM_TempoBoxRefusesText(benchmark::State& st)
{
    TempoSlider tempo;
    tempo.setValue(10000.0, juce::dontSendNotification);
    for (auto _ : st)
    {
        benchmark::DoNotOptimize(tempo.getValueFromText("abc"));
        takePendingConsoleText();
    }
}
BENCHMARK(BM_TempoBoxRefusesText)->Unit(benchmark::kMillisecond);

static void BM_SliderOfMostStepsRefusesText(benchmark::State& st)
{
    juce::Slider slider;
    slider.setRange(0.0, 100000.0, 1.0);
    slider.setTextValueSuffix(" %");
    SliderTextBox::readTypedNumbers(slider);
    for (auto _ : st)
    {
        benchmark::DoNotOptimize(slider.getValueFromText("abc"));
        takePendingConsoleText();
    }
}
BENCHMARK(BM_SliderOfMostStepsRefusesText)->Unit(benchmark::kMillisecond);
