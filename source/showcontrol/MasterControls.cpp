/*
 * Runs the master strip, passing grand master and speed to the engine and to OSC, and handling
 * stop, resync, tap tempo, edit mode and help. The sliders are the hub: starting values and taps
 * are set on them with notification, so sliderValueChanged is the one place that hands them to the
 * engine. It only flags a changed speed; tick and the destructor store it. tick also ends tap
 * learning, so it has to be called regularly.
 */
#include "showcontrol/MasterControls.h"

#include "base/PromptService.h"
#include "database/ThingModel.h"
#include "engine/DmxEngine.h"
#include "engine/EngineLocks.h"
#include "showcontrol/CellFeedback.h"
#include "showcontrol/FeedbackSink.h"
#include "showcontrol/ShowControlContext.h"
#include "showcontrol/ShowControlLayout.h"
#include "ui/ColourScheme.h"
#include "ui/HtmlHelpWindow.h"
#include "ui/ModalLoop.h"

namespace
{
// Icons are drawn in a 10 × 10 box; the two empty sub-paths give every icon that box.
juce::Path framed(juce::Path p)
{
    // Without the common box the stop square, 5 by 5, would be scaled up to fill the whole button.
    p.startNewSubPath(0.0f, 0.0f);
    p.startNewSubPath(10.0f, 10.0f);
    return p;
}
juce::Path stopIcon()
{
    juce::Path p;
    p.addRectangle(2.5f, 2.5f, 5.0f, 5.0f);
    return framed(p);
}
juce::Path resyncIcon()
{
    juce::Path p;
    p.addCentredArc(5.0f, 5.0f, 4.0f, 4.0f, 0.0f, 0.5f, 5.8f, true);
    juce::PathStrokeType(1.5f).createStrokedPath(p, p);
    p.addTriangle(7.5f, 0.0f, 10.0f, 3.0f, 6.0f, 4.0f);
    return framed(p);
}
juce::Path tapIcon()
{
    juce::Path p;
    p.addEllipse(2.0f, 6.0f, 4.0f, 4.0f);
    p.addRectangle(5.0f, 0.0f, 1.0f, 8.0f);
    p.addRectangle(5.0f, 0.0f, 4.0f, 1.5f);
    return framed(p);
}
juce::Path editIcon()
{
    juce::Path p;
    p.addStar({5.0f, 5.0f}, 8, 3.0f, 5.0f);
    p.addEllipse(3.5f, 3.5f, 3.0f, 3.0f);
    // Even-odd filling turns the overlap into a hole, which gives the star an open hub.
    p.setUsingNonZeroWinding(false);
    return p;
}
juce::Path helpIcon()
{
    juce::Path p;
    p.addEllipse(0.0f, 0.0f, 10.0f, 10.0f);
    p.addEllipse(1.5f, 1.5f, 7.0f, 7.0f);
    p.addRectangle(4.3f, 4.0f, 1.4f, 4.0f);
    p.addRectangle(4.3f, 2.0f, 1.4f, 1.2f);
    // With even-odd filling the inner disc cancels the outer one and leaves a ring, and the two
    // bars, as a third layer, are filled again.
    p.setUsingNonZeroWinding(false);
    return p;
}
} // namespace

MasterControls::MasterControls(ShowControlContext& c, MasterActions& a)
    : ColouredBox(darkerColour), stopButton("Stop all active cues & cuelists immediately", stopIcon(), 2.0f),
      resyncButton("Tap to resync oscillator FX", resyncIcon(), 4.0f),
      tapButton("Tap to set tempo", tapIcon(), 2.0f),
      editButton("Edit button & slider settings", editIcon(), 4.0f),
      helpButton("Show help for this window", helpIcon(), 2.0f), context(c), actions(a),
      tapTempo(juce::Time::getMillisecondCounter())
{
    stopButton.setColour(juce::TextButton::buttonColourId, juce::Colours::red.withAlpha((juce::uint8)0x80));
    editButton.setClickingTogglesState(true);
    editButton.setColour(juce::TextButton::buttonColourId,
                         juce::Colours::greenyellow.withAlpha((juce::uint8)0x33));
    editButton.setColour(juce::TextButton::buttonOnColourId,
                         juce::Colours::greenyellow.withAlpha((juce::uint8)0xcc));
    // Tap and resync act on the press, the moment that sets the beat, rather than on the release;
    // buttonClicked relies on this when it tests isDown.
    tapButton.setTriggeredOnMouseDown(true);
    resyncButton.setTriggeredOnMouseDown(true);
    for (auto* slider : std::initializer_list<juce::Slider*>{&gmSlider, &speedSlider})
    {
        slider->addListener(this);
        addAndMakeVisible(*slider);
    }
    for (auto* button : {&stopButton, &resyncButton, &tapButton, &editButton, &helpButton})
    {
        button->addListener(this);
        addAndMakeVisible(*button);
    }
    auto& engine = context.getEngine();
    // These notifications are asynchronous, so sliderValueChanged runs after construction and
    // reads the value the slider holds by then. The stored tempo is set last and is therefore the
    // speed that reaches the engine.
    gmSlider.setValue(engine.getGrandMaster(), juce::sendNotificationAsync);
    speedSlider.setValue(engine.getMasterSpeed(), juce::sendNotificationAsync);
    speedSlider.setValue(ThingModel().getFloatThing("MasterTempo", 10000.0f), juce::sendNotificationAsync);
    startTimer(100);
}

MasterControls::~MasterControls()
{
    // Stopped first, so no tick runs while the strip is being taken down.
    stopTimer();
    // A speed set just before closing is kept too.
    saveTempo();
}

// Does nothing unless the speed has changed since the last save, which makes it cheap to call
// regularly.
void MasterControls::saveTempo()
{
    if (!tempoChanged)
        return;
    ThingModel().setFloatThing("MasterTempo", (float)speedSlider.getValue());
    tempoChanged = false;
}

void MasterControls::sliderValueChanged(juce::Slider* slider)
{
    auto& feedback = context.getFeedback();
    auto& engine = context.getEngine();
    if (slider == &gmSlider)
    {
        const auto v = (float)gmSlider.getValue();
        feedback.sendWithPercentLabel("/sc/gm", v / 255.0f, 1);
        engine.setGrandMaster(juce::jmin(255, (int)v));
    }
    else if (slider == &speedSlider)
    {
        const double v = speedSlider.getValue();
        // OSC gets the speed as a share of 10000: 5000 is sent as 0.5.
        feedback.sendWithPercentLabel("/sc/speed", (float)(v / 10000.0), 0);
        const float bpm = CellFeedback::speedToBpm(v);
        feedback.sendFloat("/sc/tempo", bpm, juce::String::formatted("%.1f bpm", (double)bpm));
        engine.setMasterSpeed((int32_t)v);
        // Each layer is given the speed it already has, after the master speed was set, so that it
        // can take up the new master value. The lock is taken per layer, so the engine is not kept
        // waiting for the whole loop.
        for (auto* layer : engine.getLayers())
        {
            const juce::ScopedLock lock(engineCritSect);
            layer->setLayerSpeed(layer->layerSpeed);
        }
        // A drag brings many changes, so the value is only flagged here and stored later by tick.
        tempoChanged = true;
    }
}

void MasterControls::buttonClicked(juce::Button* button)
{
    if (button == &editButton)
    {
        // The button toggles itself on a click, so its state is already the wanted mode.
        actions.setEditMode(editButton.getToggleState());
        return;
    }
    if (button == &helpButton)
    {
        HtmlHelpWindow::show(this, "ScHelp.html", 600, 350);
        return;
    }
    if (button == &tapButton)
    {
        if (!tapButton.isDown())
            return;
        // A tap can start learning, bring a speed or do neither, in which case the slider stays as
        // it is.
        const auto result = tapTempo.tap(juce::Time::getMillisecondCounter());
        // A tap from a remote control leaves the speed's box as it is being typed.
        ModalLoop::keepingFieldTyped(speedSlider,
                                     [&]
                                     {
                                         if (result.startLearning)
                                             speedSlider.setLearnMode(true);
                                         else if (result.speed)
                                             speedSlider.setValue(*result.speed, juce::sendNotificationAsync);
                                     });
        return;
    }
    if (button == &resyncButton)
    {
        if (!resyncButton.isDown())
            return;
        for (auto* layer : context.getEngine().getLayers())
            layer->restartOscs();
        return;
    }
    if (button == &stopButton &&
        PromptService::askYesNo(
            juce::translate("Reset Output"),
            juce::translate("This will reset ALL devices to default settings and stop all cues & "
                            "cuelists. Do you want to continue?"),
            PromptRequest::Icon::none))
        actions.resetOutput();
}

void MasterControls::tick()
{
    // The count is tested before it is raised, so after a reset the eleventh call saves: about
    // every 1.1 seconds with a tick each 100 ms.
    if (ticks++ >= 10)
    {
        ticks = 0;
        saveTempo();
    }
    if (tapTempo.tick(speedSlider.isLearning()))
    {
        ModalLoop::keepingFieldTyped(speedSlider, [this] { speedSlider.setLearnMode(false); });
        // The learned tempo is stored as soon as learning ends, without waiting for the next
        // regular save.
        ThingModel().setFloatThing("MasterTempo", (float)speedSlider.getValue());
    }
}

void MasterControls::paint(juce::Graphics& g)
{
    const auto c = darkerColour;
    // Moves a channel a little towards white, and the next one towards black: 35 becomes 55 here,
    // and 55 becomes 50 there. Alpha is kept.
    auto brighter = [](juce::uint8 v) { return (juce::uint8)(255 - (255 - v) / 1.1); };
    auto darker = [](juce::uint8 v) { return (juce::uint8)(v / 1.1); };
    const juce::Colour top(brighter(c.getRed()), brighter(c.getGreen()), brighter(c.getBlue()), c.getAlpha());
    const juce::Colour bottom(darker(c.getRed()), darker(c.getGreen()), darker(c.getBlue()), c.getAlpha());
    g.setGradientFill(juce::ColourGradient(top, 0.0f, 0.0f, bottom, 0.0f, (float)getHeight(), false));
    g.fillAll();
    g.setColour(mainColour);
    g.drawHorizontalLine(0, 0.0f, (float)getWidth());
}

void MasterControls::resized()
{
    const auto b = ShowControlLayout::masterBounds(getWidth(), getHeight());
    juce::Component* order[] = {&stopButton,  &gmSlider,   &resyncButton, &tapButton,
                                &speedSlider, &editButton, &helpButton};
    // Each component takes the rectangle of the same index, so the array must follow the order of
    // masterBounds.
    for (size_t i = 0; i < 7; ++i)
        order[i]->setBounds(b[i]);
}

void MasterControls::lookAndFeelChanged()
{
    // The box was given a copy of darkerColour at construction, which has to be renewed when the
    // scheme changes.
    colour = darkerColour;
    repaint();
}
