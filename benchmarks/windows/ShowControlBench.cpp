#include "BenchShowFolder.h"

#include <benchmark/benchmark.h>

#include "database/LookModel.h"
#include "database/PatchedFixtureModel.h"
#include "database/ShowControlModel.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "database/ThingModel.h"
#include "engine/DmxEngine.h"
#include "fixtures/FixtureProxyFactory.h"
#include "fixtures/StarterFixtureLibrary.h"
#include "showcontrol/ShowControlWindow.h"
#include "ui/TalvoLookAndFeel.h"
#include "windows/PatchWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Feedback to nowhere: the benchmark measures drawing.
class QuietFeedback : public FeedbackSink
{
public:
    void sendFloat(const juce::String&, float, const juce::String&) override {}
    void sendWithPercentLabel(const juce::String&, float, int) override {}
    void sendString(const juce::String&, const juce::String&) override {}
    void sendMidi(const juce::MidiMessage&) override {}
};

// The largest grid (50 × 50 cells, 50 pages) with every cell of the page shown bound
// to a look with a trigger and lit.
class FullGridShow
{
public:
    FullGridShow() : folder("ombra-showcontrol-bench")
    {
        PatchWindow::patchDimmer(1, 0, 0);
        FixtureProxyFactory::getInstance()->initialiseFactory();
        DmxEngine::instance()->stopThread(3000); // the window plays on an engine of its own
        engine.setChannelTables(FixtureProxyFactory::getInstance()->computeTables());
        engine.setFixturesReady(true);

        ThingModel().saveThings("ShowControlGridSize", {"50|50|50"});
        LookModel look;
        look.createLook("Wash across the stage", "", false, -1);
        auto* db = TalvoDatabase::getInstance();
        db->startTransaction();
        for (int cell = 0; cell < 2500; ++cell)
        {
            ShowControlModel row;
            row.createShowControl(look.id, -1);
            row.setIntField("PositionInGrid", cell);
            row.setIntField("RadioGroup", cell % 5);
            row.setIntField("Momentary", cell % 7 == 0 ? 1 : 0);
            row.addTrigger(1, juce::String(65 + cell % 26) + ":0");
        }
        db->endTransaction();

        // The look and feel the program gives the window.
        loadLookAndFeel();
        window = new ShowControlWindow(&engine, &feedback);
        window->setLookAndFeel(&showControlLook);
        window->setSize(1920, 1080);
        for (auto& button : window->getPanel().getButtons().getButtons())
            if (button->isBound())
                button->setToggleState(true, juce::dontSendNotification);
    }
    ~FullGridShow()
    {
        delete window;
        deleteLookAndFeel();
        FixtureProxyFactory::deleteInstance();
        DmxEngine::deleteInstance();
    }

    BenchShowFolder folder; // first: goes last
    DmxEngine engine;
    QuietFeedback feedback;
    ShowControlLookAndFeel showControlLook;
    ShowControlWindow* window = nullptr;
};
} // namespace

// One repaint of the event-button grid as the window shows it.
static void BM_ShowControlRepaintFullGridAllRunning(benchmark::State& state)
{
    FullGridShow show;
    auto& grid = show.window->getPanel().getButtons();
    for (auto _ : state)
    {
        auto image = grid.createComponentSnapshot(grid.getLocalBounds());
        benchmark::DoNotOptimize(image);
    }
    state.counters["cells"] = (double)grid.getButtons().size();
}
BENCHMARK(BM_ShowControlRepaintFullGridAllRunning)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same when every cell of the page has changed since the last repaint (a page
// shown anew, a recall that switched every cell).
static void BM_ShowControlRepaintFullGridEveryCellChanged(benchmark::State& state)
{
    FullGridShow show;
    auto& grid = show.window->getPanel().getButtons();
    for (auto _ : state)
    {
        for (int i = 0; i < 2500; ++i)
            grid.getButtons()[(size_t)i]->repaint();
        auto image = grid.createComponentSnapshot(grid.getLocalBounds());
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_ShowControlRepaintFullGridEveryCellChanged)->Unit(benchmark::kMillisecond)->MinTime(2.0);
