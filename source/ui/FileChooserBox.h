#pragma once

#include "ui/FirstFieldKeys.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The program's file chooser: the framework's chooser box, whose file-name field
// takes what the operator types at once as every box's first field does. Each choice
// runs the box's modal loop (a counted one) and gives the chosen file, or none when
// the operator cancels.
class FileChooserBox : public juce::FileChooserDialogBox
{
public:
    // An existing file matching `patterns` ("*.png;*.jpg"), starting in `start` (a
    // folder, or a file whose name the field shows).
    static juce::File chooseFileToOpen(const juce::String& title, const juce::File& start,
                                       const juce::String& patterns = "*");
    // A file to write, its name typed or chosen; asks before an existing file is taken
    // when `warnAboutOverwriting`.
    static juce::File chooseFileToSave(const juce::String& title, const juce::File& initial,
                                       const juce::String& patterns, bool warnAboutOverwriting);

    FileChooserBox(const juce::String& title, juce::FileBrowserComponent& browser, bool warnAboutOverwriting);

    // The file-name field; null for a browser without one.
    juce::TextEditor* getFileNameField() const { return FirstFieldKeys::firstFieldAmong(browser); }

    bool keyPressed(const juce::KeyPress& key) override;
    void broughtToFront() override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

private:
    // The "New Folder" button's box, in the browser's folder.
    void askForNewFolder();
    static juce::File choose(const juce::String& title, int flags, const juce::File& start,
                             const juce::String& patterns);

    juce::FileBrowserComponent& browser;
    FirstFieldKeys keys{*this, [this] { return getFileNameField(); }};
};
