#pragma once

#include "database/DbObservable.h"
#include "engine/Link2ShowHeader.h"
#include "engine/Mk2ShowMemory.h"
#include "ui/ColouredBox.h"
#include "ui/SnapWindow.h"
#include "windows/Mk2CuelistTree.h"
#include "windows/Mk2Settings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class LoopDelaySlider : public juce::Slider
{
public:
    juce::String getTextFromValue(double value) override { return Mk2Settings::loopDelayText((int)value); }
};

class LoopCountSlider : public juce::Slider
{
public:
    juce::String getTextFromValue(double value) override { return Mk2Settings::loopCountText((int)value); }
};

// Connects to a LINK Mk2, shows and edits the settings of the show stored in it,
// starts and stops it, and downloads one of the show's cuelists into it. While it
// holds the box the show's own outputs are closed.
class Mk2Panel : public ColouredBox,
                 public juce::Button::Listener,
                 public juce::Slider::Listener,
                 public juce::TextEditor::Listener,
                 public juce::ComboBox::Listener,
                 public DbObserver
{
public:
    Mk2Panel();
    ~Mk2Panel() override;

    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void sliderDragStarted(juce::Slider* slider) override;
    void sliderDragEnded(juce::Slider* slider) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void dbChanged(const char* table, int id, DbChangeType type) override;
    void lookAndFeelChanged() override;
    void resized() override;

    void enableControls(bool enable);
    // Lets the box go and reopens the show's outputs; nothing without a connection.
    void killComms();
    // Lets the box go without reopening the outputs: the show is closing.
    void dropConnection() { connection.reset(); }
    void setupControls();
    void buildHeaderFromControls();
    void downloadHeader();

    bool isConnected() const { return connection != nullptr; }
    Mk2ShowMemory* getConnection() const { return connection.get(); }
    const Link2ShowHeader& getHeaderCopy() const { return headerCopy; }
    bool canRewriteHeader() const { return headerRewriteSupported; }
    Mk2Settings getSettingsFromControls() const;

    juce::Label cuelistsLabel;
    CuelistTree cuelistTree;
    juce::TextButton downloadButton, runButton, connectButton;
    juce::Label nameLabel;
    juce::TextEditor nameBox;
    juce::Label delayLabel;
    LoopDelaySlider delaySlider;
    juce::Label loopLabel;
    LoopCountSlider loopSlider;
    juce::Label portLabel;
    juce::ComboBox portBox;
    juce::ToggleButton powerOnToggle;

private:
    void connect();
    void runShowClicked();
    void downloadCuelist();
    void settingsChanged();
    void showNotConnected();

    std::unique_ptr<Mk2ShowMemory> connection;
    Link2ShowHeader headerCopy;
    bool headerRewriteSupported = false;
    bool sliderDragging = false;
    bool sliderValueChanged_ = false;
};

class Mk2ShowWindow : public SnapWindow
{
public:
    Mk2ShowWindow();
    ~Mk2ShowWindow() override;

    // Deletes the window; when it held the box, the show's outputs open again after it
    // is gone.
    void closeButtonPressed() override;
    Mk2Panel& getPanel() { return *panel; }

    // The window of the program, null while none is open.
    static Mk2ShowWindow* current;
    // Opens the window, or brings the open one to the front.
    static void showOrBringToFront();
    // Closes the open window as its show closes: the box is let go, and the closing
    // show's outputs are not opened again.
    static void closeWithShow();

private:
    Mk2Panel* panel;
};
