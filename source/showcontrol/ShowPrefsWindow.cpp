/*
 * Edits the database rows behind the selected cells. The window fills the three selection lists
 * and calls initialiseAndShow, which loads the editors from the first selected cell without
 * notifying, so that loading writes nothing. After that each listener callback writes its column
 * to the selected rows and then tells the cells to take it over. The name is handled apart from
 * the rest: it belongs to one remembered cell, because the editor's focus loss can arrive after
 * the selection has changed.
 */
#include "showcontrol/ShowPrefsWindow.h"

#include "base/PromptService.h"
#include "database/CuelistModel.h"
#include "database/LookModel.h"
#include "showcontrol/ShowControlButton.h"
#include "showcontrol/ShowControlContext.h"
#include "showcontrol/ShowControlSlider.h"
#include "showcontrol/SnapshotButton.h"
#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"
#include "ui/EventWindow.h"
#include "ui/MainWindowKeys.h"
#include "ui/ModalLoop.h"
#include "ui/SliderTextBox.h"

#include <utility>

// Whole numbers from 0 to 100, where 0 means that the button is in no radio group.
RadioSlider::RadioSlider() : juce::Slider(juce::Slider::IncDecButtons, juce::Slider::TextBoxRight)
{
    setComponentID("radioSlider");
    setRange(0.0, 100.0, 1.0);
    setName(juce::translate("Radio group"));
    SliderTextBox::readTypedNumbers(*this);
}

juce::String RadioSlider::getTextFromValue(double value)
{
    // The number is shown inside the text, so 3 reads "Radio group : 3". Typed text goes through
    // readTypedNumbers, set in the constructor.
    if ((int)value == 0)
        return "Radio group : OFF";
    return "Radio group : " + juce::String((int)value);
}

ShowPrefsWindow::ShowPrefsWindow()
    : juce::DialogWindow(juce::translate("Properties"), mainColour, false, false),
      momentaryButton(juce::translate("Momentary (flash)")), overrideButton(juce::translate("Override")),
      clearButton(juce::translate("Clear")), triggerButton(juce::translate("Start trigger")),
      nameEditor(juce::translate("Name"))
{
    setTitleBarHeight(20);
    setUsingNativeTitleBar(false);
    momentaryButton.setClickingTogglesState(true);
    overrideButton.setClickingTogglesState(true);
    fadeInSlider.setComponentID("fadeIn");
    fadeInSlider.setName(juce::translate("Fade in"));
    fadeOutSlider.setName(juce::translate("Fade out"));
    fadeOutSlider.setComponentID("fadeOut");
    // The skew gives short times most of the bar: a value sits at (value / 600) ^ 0.3 of its
    // length, so 60 s is already at about the middle and the other half covers 60 to 600 s.
    for (auto* s : {&fadeInSlider, &fadeOutSlider})
    {
        s->setSliderStyle(juce::Slider::LinearBar);
        s->setRange(0.0, 600.0, 0.1);
        s->setSkewFactor(0.3);
        SliderTextBox::readTypedNumbers(*s);
    }
    fadeInSlider.setTextValueSuffix(juce::translate("s fade in"));
    fadeOutSlider.setTextValueSuffix(juce::translate("s fade out"));
    nameEditor.setFont(AppFonts::arial(defFontSz, true));
    for (auto* b : {&momentaryButton, &overrideButton, &clearButton, &triggerButton})
    {
        b->addListener(this);
        content.addAndMakeVisible(*b);
    }
    for (auto* s : std::initializer_list<juce::Slider*>{&fadeInSlider, &fadeOutSlider, &radioSlider})
    {
        s->addListener(this);
        content.addAndMakeVisible(*s);
    }
    nameEditor.addListener(this);
    // Clicking into the editor is enough to make writeName store the shown name, even if nothing
    // is typed.
    nameEditor.onFocusGained = [this] { nameHadFocus = true; };
    content.addAndMakeVisible(nameEditor);
    setContentNonOwned(&content, false);
    setSize(360, 240);
}

ShowPrefsWindow::~ShowPrefsWindow()
{
    // The content is a member and is not owned by the window base class, so it is detached before
    // the members are destroyed.
    clearContentComponent();
}

void ShowPrefsWindow::hide()
{
    if (!isVisible())
        return;
    // The keys are handed over while the dialog is still showing; once it is hidden it no longer
    // holds the focus that is to be passed on.
    MainWindowKeys::takeOverFrom(*this);
    setVisible(false);
}

void ShowPrefsWindow::closeButtonPressed()
{
    if (onCloseButton)
        onCloseButton();
    else
        hide();
}

void ShowPrefsWindow::initialiseAndShow(bool centre)
{
    writeName(); // what was typed for the cell selected before
    // Cleared only after writeName has used them. They stay null unless exactly one cell with a
    // row is selected, and at most one of the three is ever set.
    nameButton = nullptr;
    nameFader = nullptr;
    nameSnapshot = nullptr;
    const size_t n = selectedButtons.size() + selectedSnapshots.size() + selectedFaders.size();
    juce::String name = "Select button or fader (shift to select multiples)";
    // Everything starts disabled and is enabled below as the selection allows. For the name editor
    // this is more than looks: writeName refuses to write while it is disabled, so the hint or the
    // "Editing 3 objects" text can't end up in a row.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &nameEditor, &triggerButton, &fadeInSlider, &fadeOutSlider, &radioSlider, &clearButton,
             &momentaryButton, &overrideButton})
        c->setEnabled(false);
    fadeInSlider.setValue(0.0, juce::dontSendNotification);
    fadeOutSlider.setValue(0.0, juce::dontSendNotification);

    // The row whose values the editors show: the first button's, else the first fader's, else the
    // first snapshot's. With several cells selected the others may hold different values, which
    // stay as they are until an editor is changed. If that first cell is empty, only the trigger
    // and clear buttons are enabled.
    DbModel* reference = nullptr;
    if (!selectedButtons.empty())
        reference = selectedButtons.front()->getModel();
    else if (!selectedFaders.empty())
        reference = selectedFaders.front()->getModel();
    else if (!selectedSnapshots.empty())
        reference = selectedSnapshots.front()->getSnapshot();

    if (n == 1 && reference != nullptr)
    {
        name = reference->getStringField("Name");
        // A button or fader without a name of its own shows that of its look or, failing that, its
        // cuelist; -1 means none. Such a borrowed name is only displayed, and writeName keeps it
        // out of the row unless the user has been in the editor.
        if (name.isEmpty() && selectedSnapshots.empty())
        {
            const int look = reference->getIntField("LookID");
            const int cuelist = reference->getIntField("CuelistID");
            if (look != -1)
                name = LookModel(look).getStringField("Name");
            else if (cuelist != -1)
                name = CuelistModel(cuelist).getName();
        }
        nameEditor.setEnabled(true);
        if (!selectedButtons.empty())
            nameButton = selectedButtons.front();
        else if (!selectedFaders.empty())
            nameFader = selectedFaders.front();
        else
            nameSnapshot = selectedSnapshots.front();
    }
    else if (n >= 2)
        name = "Editing " + juce::String((int)n) + " objects";
    nameEditor.setText(name, false);
    // Remembered so that writeName can tell an edited text from the one loaded here.
    loadedName = name;
    // A click on a cell takes the focus from the editor; when it did not, a later focus
    // loss writes what the editor shows for the new cell.
    nameHadFocus = nameEditor.hasKeyboardFocus(false);

    if (reference != nullptr && (!selectedButtons.empty() || !selectedFaders.empty()))
    {
        fadeInSlider.setEnabled(true);
        fadeOutSlider.setEnabled(true);
        fadeInSlider.setValue(reference->getFloatField("FadeIn"), juce::dontSendNotification);
        fadeOutSlider.setValue(reference->getFloatField("FadeOut"), juce::dontSendNotification);
        overrideButton.setEnabled(true);
        overrideButton.setToggleState(reference->getIntField("Override") != 0, juce::dontSendNotification);
        // With a button selected, reference is the first button's row, so these two columns are
        // read from a button and never from a fader.
        if (!selectedButtons.empty())
        {
            momentaryButton.setEnabled(true);
            momentaryButton.setToggleState(reference->getIntField("Momentary") != 0,
                                           juce::dontSendNotification);
            radioSlider.setEnabled(true);
            radioSlider.setValue(reference->getIntField("RadioGroup"), juce::dontSendNotification);
        }
    }
    // Triggers and clearing apply to all three kinds of cell, so here a selection is enough.
    if (n >= 1)
    {
        triggerButton.setEnabled(true);
        clearButton.setEnabled(true);
    }
    setVisible(true);
    if (centre && getParentComponent() != nullptr)
        centreWithSize(getWidth(), getHeight());
}

void ShowPrefsWindow::writeName()
{
    const auto text = nameEditor.getText();
    // Reading the flag also resets it, so Return followed by a focus loss writes once. For
    // example, a fader showing its look's name "Blue" keeps an empty name when it is merely
    // selected, but clicking into the editor and out again stores "Blue" as its own.
    const bool hadFocus = std::exchange(nameHadFocus, false);
    if (!nameEditor.isEnabled() || (text == loadedName && !hadFocus))
        return; // unchanged and never focused: a shown look or cuelist name stays out of the row
    loadedName = text;
    // The pointers turn null when their cell is deleted, and a cleared cell has no row; in both
    // cases the text is dropped.
    if (nameFader != nullptr && nameFader->getModel() != nullptr)
    {
        nameFader->getModel()->setStringField("Name", text);
        nameFader->refreshSlider();
    }
    else if (nameButton != nullptr && nameButton->getModel() != nullptr)
    {
        nameButton->getModel()->setStringField("Name", text);
        nameButton->refreshButton();
    }
    else if (nameSnapshot != nullptr && nameSnapshot->getSnapshot() != nullptr)
    {
        nameSnapshot->getSnapshot()->setStringField("Name", text);
        nameSnapshot->updateAppearance();
    }
}

void ShowPrefsWindow::refreshSelection()
{
    for (auto* b : selectedButtons)
        b->refreshButton();
    for (auto* s : selectedSnapshots)
        s->updateAppearance();
    for (auto* f : selectedFaders)
        f->refreshSlider();
}

// Empty cells are skipped, and snapshots are left out because these columns belong to buttons and
// faders. With asInt the value is cut to a whole number.
void ShowPrefsWindow::writeToRows(const juce::String& column, double value, bool asInt, bool buttonsOnly)
{
    auto write = [&](ShowControlModel* row)
    {
        if (row == nullptr)
            return;
        if (asInt)
            row->setIntField(column, (int)value);
        else
            row->setFloatField(column, (float)value);
    };
    for (auto* b : selectedButtons)
        write(b->getModel());
    if (!buttonsOnly)
        for (auto* f : selectedFaders)
            write(f->getModel());
}

void ShowPrefsWindow::buttonClicked(juce::Button* button)
{
    if (button == &overrideButton)
    {
        // The click has already flipped the toggle, so its state is the new value, and every
        // selected cell gets that same value whatever it had before.
        writeToRows("Override", overrideButton.getToggleState() ? 1 : 0, true, false);
        refreshSelection();
    }
    else if (button == &momentaryButton)
    {
        writeToRows("Momentary", momentaryButton.getToggleState() ? 1 : 0, true, true);
        refreshSelection();
    }
    else if (button == &triggerButton)
    {
        std::vector<DbModel*> rows;
        for (auto* b : selectedButtons)
            rows.push_back(b->getModel());
        for (auto* s : selectedSnapshots)
            rows.push_back(s->getSnapshot());
        for (auto* f : selectedFaders)
            rows.push_back(f->getModel());
        // Empty cells gave null rows, which the dialog is not to receive. The rest are borrowed
        // from the cells, which must keep their rows until the dialog is done.
        rows.erase(std::remove(rows.begin(), rows.end(), nullptr), rows.end());
        EventWindow dialog(rows, true);
        dialog.setSize(400, 250);
        dialog.centreWithSize(400, 250);
        // Blocks here until the dialog closes. Only then do the cells reload, so that they match
        // events against the edited triggers.
        ModalLoop::run(dialog);
        refreshSelection();
    }
    else if (button == &clearButton)
    {
        const int n = (int)(selectedButtons.size() + selectedFaders.size() + selectedSnapshots.size());
        // The count includes selected cells that are empty. Any answer but yes leaves all of them
        // untouched.
        if (!PromptService::askYesNo(juce::translate("Clear selected"),
                                     "Do you want to clear the " + juce::String(n) + " selected objects?",
                                     PromptRequest::Icon::none))
            return;
        for (auto* b : selectedButtons)
        {
            b->doReset(true);
            b->updateAppearance();
        }
        for (auto* f : selectedFaders)
        {
            f->clear();
            f->updateAppearance();
        }
        for (auto* s : selectedSnapshots)
            s->doReset(true);
        // The cleared cells are still in the selection lists at this point, and the editors still
        // show their old values.
        if (context != nullptr)
            context->deselectEverything();
    }
}

void ShowPrefsWindow::sliderValueChanged(juce::Slider* slider)
{
    if (slider == &radioSlider)
    {
        // During a drag the rows follow each step, but the cells are refreshed only once, when the
        // drag ends.
        writeToRows("RadioGroup", radioSlider.getValue(), true, false);
        if (!slider->isMouseButtonDown())
            sliderDragEnded(slider); // a typed value ends the edit at once
        return;
    }
    if (slider == &fadeInSlider)
        writeToRows("FadeIn", fadeInSlider.getValue(), false, false);
    else if (slider == &fadeOutSlider)
        writeToRows("FadeOut", fadeOutSlider.getValue(), false, false);
    else
        return;
    // Only a changed time comes here (a click that moves nothing writes nothing). The
    // cells keep playing: the new time is that of their next start or stop.
    for (auto* b : selectedButtons)
        b->takeFadeTimes();
    for (auto* f : selectedFaders)
        f->takeFadeTimes();
}

void ShowPrefsWindow::sliderDragEnded(juce::Slider* slider)
{
    // The fade sliders need nothing here, because their cells were told of each change as it came.
    if (slider == &radioSlider)
        refreshSelection();
}

void ShowPrefsWindow::textEditorReturnKeyPressed(juce::TextEditor&)
{
    writeName();
}

void ShowPrefsWindow::textEditorFocusLost(juce::TextEditor&)
{
    // Clicking another cell can lead here before or after the selection changes. Both work, since
    // the text goes to the remembered cell and not to the current selection.
    writeName();
}

// Rows are 35 pixels apart. Paired controls share the width with margins and a gap of 10: at a
// width of 360 each is 165 wide, the left one from 10 to 175 and the right one from 185 to 350.
void ShowPrefsWindow::resized()
{
    juce::DialogWindow::resized();
    const int w = content.getWidth();
    nameEditor.setBounds(10, 10, w - 20, 25);
    triggerButton.setBounds(10, 45, w - 20, 25);
    fadeInSlider.setBounds(10, 80, (w - 30) / 2, 25);
    fadeOutSlider.setBounds((w - 30) / 2 + 20, 80, (w - 30) / 2, 25);
    momentaryButton.setBounds(10, 115, (w - 30) / 2, 25);
    overrideButton.setBounds((w - 30) / 2 + 20, 115, (w - 30) / 2, 25);
    radioSlider.setBounds(10, 150, w - 20, fadeOutSlider.getHeight());
    // The slider is w - 20 wide and its text box w - 80, which leaves 60 pixels for the two step
    // buttons.
    radioSlider.setTextBoxStyle(juce::Slider::TextBoxRight, false, w - 80, fadeOutSlider.getHeight());
    clearButton.setBounds(10, 185, w - 20, 25);
}
