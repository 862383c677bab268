/*
 * Runs one fader of a submaster strip, which plays a look or a cuelist once a row is bound to it.
 * The strip does the starting, stopping and reloading; the fader keeps the binding, its label and
 * its level, and reports them to the feedback sink. Its value is tied to a companion box. Mouse
 * input moves the level in normal use, and selects or drags the cell in edit mode.
 */
#include "showcontrol/ShowControlSlider.h"

#include "database/CuelistModel.h"
#include "database/LookModel.h"
#include "engine/DmxEngine.h"
#include "showcontrol/CellFeedback.h"
#include "showcontrol/FaderLevels.h"
#include "showcontrol/FeedbackSink.h"
#include "showcontrol/ShowControlGestures.h"
#include "showcontrol/SubUpDownSlider.h"
#include "showcontrol/SubmasterStrip.h"
#include "ui/ColourScheme.h"

ShowControlSlider::ShowControlSlider(SubmasterStrip& owner, SubUpDownSlider& box, int p, int i)
    : juce::Slider(juce::Slider::LinearBar, juce::Slider::TextBoxLeft),
      ShowControlCell(static_cast<juce::Component&>(*this)), strip(owner), companion(box), page(p), index(i)
{
    setComponentID("Fader");
    // Levels are whole numbers from 0 to 255. The starting value is set without notification, as
    // nothing is bound yet.
    setRange(0.0, 255.0, 1.0);
    setValue(0.0, juce::dontSendNotification);
    setTextBoxIsEditable(false);
    setWantsKeyboardFocus(true);
    companion.setFader(this);
    keepPressesOnTheBar();
}

ShowControlSlider::~ShowControlSlider()
{
    // The observables and the companion hold pointers to this fader, so they must let go before it
    // is destroyed.
    leaveAllObservables();
    companion.removeListener(this);
    removeListener(&companion);
}

void ShowControlSlider::setModel(std::unique_ptr<ShowControlModel> row, bool deleteOld)
{
    bindRow(model, std::move(row), deleteOld, lookId, cuelistId, overrideFlag);
}

void ShowControlSlider::unbind()
{
    // Drops the binding in memory only; the row stays in the database, unlike in clear().
    model.reset();
    lookId = cuelistId = -1;
}

void ShowControlSlider::clear()
{
    if (model == nullptr)
        return;
    // Stopping, echoing and deleting come while the row is still bound, and unbind() last, because
    // it destroys the model that deleteShowControl() is called on.
    strip.stopAtOnce(this);
    updateMidiOutput();
    model->deleteShowControl();
    unbind();
}

void ShowControlSlider::reloadSlider()
{
    if (model != nullptr)
        strip.initialiseFader(ShowControlModel(model->id), showDataId);
}

void ShowControlSlider::refreshSlider()
{
    if (model != nullptr)
        strip.initialiseFader(ShowControlModel(model->id), showDataId, false);
}

void ShowControlSlider::updateAppearance()
{
    auto& feedback = strip.getContext().getFeedback();
    if (model == nullptr)
    {
        // An unbound fader can't be moved and reports an empty name and level 0, so no old label
        // stays on the feedback.
        setEnabled(false);
        companion.setEnabled(false);
        text.clear();
        updateText();
        setColour(juce::Slider::backgroundColourId, darkestColour);
        sendState(feedback, CellFeedback::Kind::fader, getPosition(), {}, 0.0f);
        return;
    }
    setColour(juce::Slider::backgroundColourId, darkestColour.withAlpha((juce::uint8)0x1a));
    const auto t = CellFeedback::triggerText(CellTriggers::texts(model->getTriggers()));
    auto name = model->getStringField("Name");
    // A look takes precedence over a cuelist. A name stored in the row wins over the name of what
    // it plays.
    if (lookId != -1)
    {
        setEnabled(true);
        companion.setEnabled(true);
        if (name.isEmpty())
            name = LookModel(lookId).getStringField("Name");
        text = name + " " + t;
    }
    else if (cuelistId != -1)
    {
        setEnabled(true);
        companion.setEnabled(true);
        if (name.isEmpty())
            name = CuelistModel(cuelistId).getName();
        text = name + t;
    }
    updateText();
    // The level is sent as a share of 255, so 255 gives 1 and 51 gives 0.2.
    sendState(feedback, CellFeedback::Kind::fader, getPosition(), name, (float)(getValue() / 255.0));
}

void ShowControlSlider::updateMidiOutput()
{
    echoState(strip.getContext().getFeedback(), CellFeedback::Kind::fader, getPosition(),
              FaderLevels::midiEcho(getValue()), (float)(getValue() / 255.0));
}

void ShowControlSlider::engineChanged(EngineObservable*, CuelistState state, CuelistReason, unsigned int)
{
    // Just the flag is set here; other states of the engine are ignored.
    if (state == cuelistReset)
        finished = true;
}

void ShowControlSlider::lookAndFeelChanged()
{
    juce::Slider::lookAndFeelChanged(); // also what a colour change does
    // The base class makes its text box anew, so the new child has to be told again to let clicks
    // through.
    keepPressesOnTheBar();
}

void ShowControlSlider::keepPressesOnTheBar()
{
    // The text box covers the bar in this slider style and would otherwise take the presses meant
    // for the fader.
    for (auto* child : getChildren())
        child->setInterceptsMouseClicks(false, false);
}

void ShowControlSlider::mouseDown(const juce::MouseEvent& e)
{
    dragStarted = false;
    // Handled before the edit-mode check, so a right click neither starts a slider drag nor
    // changes the selection.
    if (e.mods.isPopupMenu())
    {
        if (model != nullptr && ShowControlGestures::rightClickResetsFader())
            setValue(0.0, juce::sendNotificationAsync);
        return;
    }
    if (!strip.getContext().isEditMode())
    {
        juce::Slider::mouseDown(e);
        return;
    }
    if (model == nullptr)
        return;
    shiftAtMouseDown = e.mods.isShiftDown();
    toggleSelection(strip.getContext());
    strip.getContext().selectionChanged();
}

void ShowControlSlider::mouseDrag(const juce::MouseEvent& e)
{
    if (!strip.getContext().isEditMode())
    {
        juce::Slider::mouseDrag(e);
        return;
    }
    // More than 20 pixels are needed, so a slightly unsteady click still only selects.
    if (model != nullptr && e.getDistanceFromDragStart() > 20)
        startCellDrag("SCSlider");
}

void ShowControlSlider::paint(juce::Graphics& g)
{
    juce::Slider::paint(g);
    if (dropTarget)
        g.fillAll(juce::Colour(dropTargetMark));
    if (selected && strip.getContext().isEditMode())
        g.fillAll(juce::Colour(selectionMark));
}

void ShowControlSlider::setDropTarget(bool on)
{
    if (dropTarget == on)
        return;
    dropTarget = on;
    repaint();
}

void ShowControlSlider::focusGained(FocusChangeType)
{
    showInLibrary(lookId, cuelistId);
}

juce::String ShowControlSlider::getTextFromValue(double)
{
    // The bar shows the label instead of the number. The slider asks for it in updateText(), which
    // must therefore follow a change of text.
    return text;
}

void ShowControlSlider::sliderValueChanged(juce::Slider* slider)
{
    if (slider == &companion)
        setValue(companion.getValue(), juce::sendNotificationSync);
}

void ShowControlSlider::takeFadeTimes()
{
    // Fade times are registered for looks only; a fader with a cuelist or without a row is passed
    // over.
    if (model != nullptr && lookId != -1)
        registerFadeTimes(strip.getContext().getEngine().getShowData(), *model, showDataId);
}
