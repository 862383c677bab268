#include "ui/FileChooserBox.h"

#include "ui/ModalLoop.h"

FileChooserBox::FileChooserBox(const juce::String& title, juce::FileBrowserComponent& b, bool warn)
    : juce::FileChooserDialogBox(title, {}, b, warn, b.findColour(juce::AlertWindow::backgroundColourId)),
      browser(b)
{
    // As a box with fields: the window's focus, when it arrives, goes to what holds the
    // keys in it already (the field), or else to its first control, never to the
    // window itself.
    setWantsKeyboardFocus(false);
}

juce::File FileChooserBox::chooseFileToOpen(const juce::String& title, const juce::File& start,
                                            const juce::String& patterns)
{
    return choose(title, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                  start, patterns);
}

juce::File FileChooserBox::chooseFileToSave(const juce::String& title, const juce::File& initial,
                                            const juce::String& patterns, bool warnAboutOverwriting)
{
    return choose(title,
                  juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                      (warnAboutOverwriting ? juce::FileBrowserComponent::warnAboutOverwriting : 0),
                  initial, patterns);
}

juce::File FileChooserBox::choose(const juce::String& title, int flags, const juce::File& start,
                                  const juce::String& patterns)
{
    const juce::WildcardFileFilter filter(patterns, {}, {});
    juce::FileBrowserComponent browser(flags, start, &filter, nullptr);
    FileChooserBox box(title, browser, (flags & juce::FileBrowserComponent::warnAboutOverwriting) != 0);
    box.centreWithDefaultSize(nullptr);
    const bool chosen = ModalLoop::run(box) != 0;
    box.setVisible(false);
    return chosen && browser.getNumSelectedFiles() > 0 ? browser.getSelectedFile(0) : juce::File();
}

bool FileChooserBox::keyPressed(const juce::KeyPress& key)
{
    return juce::FileChooserDialogBox::keyPressed(key) || keys.keyPressed(key);
}

void FileChooserBox::broughtToFront()
{
    juce::FileChooserDialogBox::broughtToFront();
    keys.broughtToFront();
}

void FileChooserBox::focusOfChildComponentChanged(FocusChangeType cause)
{
    juce::FileChooserDialogBox::focusOfChildComponentChanged(cause);
    keys.focusOfChildComponentChanged();
}
