#pragma once

#include "showcontrol/CellNameEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class ShowControlButton;
class ShowControlSlider;
class SnapshotButton;
class ShowControlContext;

// The radio group box: "Radio group : OFF" at 0.
class RadioSlider : public juce::Slider
{
public:
    RadioSlider();
    juce::String getTextFromValue(double value) override;
};

// The Properties dialog of the show-control window: edits the selected buttons, faders
// and snapshots. While it shows, the window is in edit mode.
class ShowPrefsWindow : public juce::DialogWindow,
                        public juce::Button::Listener,
                        public juce::Slider::Listener,
                        public juce::TextEditor::Listener
{
public:
    ShowPrefsWindow();
    ~ShowPrefsWindow() override;

    // Loads the editors from the selection (writing nothing) and shows the dialog.
    void initialiseAndShow(bool centre);

    // Hides the dialog; keys it held go to the main window's command line, not to the
    // window it shows in.
    void hide();
    // The title bar's close button ends edit mode as the window's edit button does
    // (which then hides the dialog): set by the window; without it, the dialog hides.
    std::function<void()> onCloseButton;
    void closeButtonPressed() override;
    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    void resized() override;

    std::vector<ShowControlButton*> selectedButtons;
    std::vector<ShowControlSlider*> selectedFaders;
    std::vector<SnapshotButton*> selectedSnapshots;

    // Set by the window: what deselects everything after a Clear.
    ShowControlContext* context = nullptr;

    juce::TextButton momentaryButton, overrideButton, clearButton, triggerButton;
    CellNameEditor nameEditor;
    juce::Slider fadeInSlider, fadeOutSlider;
    RadioSlider radioSlider;

private:
    // Writes the editor's text into the row of the cell it shows when the text was
    // changed, or when the editor had the focus while showing that cell.
    void writeName();
    // The selected cells take what was written to their rows without being bound again:
    // a name, triggers, a flag or a radio group changes nothing of what they play.
    void refreshSelection();
    void writeToRows(const juce::String& column, double value, bool asInt, bool buttonsOnly);

    juce::Component content;

    // The one cell whose name the editor shows, and the text it was loaded with: a
    // changed text belongs to that cell even when the selection has moved on since.
    juce::Component::SafePointer<ShowControlButton> nameButton;
    juce::Component::SafePointer<ShowControlSlider> nameFader;
    juce::Component::SafePointer<SnapshotButton> nameSnapshot;
    juce::String loadedName;
    // The editor has had the keyboard focus since it was loaded with that cell: the
    // name it shows, even a look's or cuelist's, is the cell's name from now on.
    bool nameHadFocus = false;
};
