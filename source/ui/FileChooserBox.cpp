#include "ui/FileChooserBox.h"

#include "base/PromptService.h"
#include "ui/FormWindow.h"
#include "ui/ModalLoop.h"

FileChooserBox::FileChooserBox(const juce::String& title, juce::FileBrowserComponent& b, bool warn)
    : juce::FileChooserDialogBox(title, {}, b, warn, b.findColour(juce::AlertWindow::backgroundColourId)),
      browser(b)
{
    // As a box with fields: the window's focus, when it arrives, goes to what holds the
    // keys in it already (the field), or else to its first control, never to the
    // window itself.
    setWantsKeyboardFocus(false);
    // The field holds the keys, and takes Escape before the Cancel button hears it:
    // there too Escape cancels.
    if (auto* field = getFileNameField())
        field->onEscapeKey = [this] { exitModalState(0); };
    // Its folder name is asked for in a box like every other.
    if (auto* content = getContentComponent())
        for (auto* child : content->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*>(child);
                button != nullptr && button->getButtonText() == TRANS("New Folder"))
                button->onClick = [this] { askForNewFolder(); };
}

void FileChooserBox::askForNewFolder()
{
    const auto parent = browser.getRoot();
    if (!parent.isDirectory())
        return;
    // However the box ends, the file-name field has the keys again, as when the
    // chooser opened: the chooser window itself never takes them.
    const struct FieldTakesTheKeys
    {
        FileChooserBox& chooser;
        ~FieldTakesTheKeys()
        {
            if (auto* field = chooser.getFileNameField(); field != nullptr && field->isShowing())
                field->grabKeyboardFocus();
        }
    } backToTheField{*this};
    FormWindow box(TRANS("New Folder"), TRANS("Please enter the name for the folder"),
                   juce::MessageBoxIconType::NoIcon, this);
    box.addTextEditor("Folder Name", {}, {}, false);
    box.addButton(TRANS("Create Folder"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    box.addButton(TRANS("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    if (ModalLoop::run(box) == 0)
        return;
    const auto name = juce::File::createLegalFileName(box.getTextEditorContents("Folder Name"));
    if (name.isEmpty())
        return;
    if (!parent.getChildFile(name).createDirectory())
        PromptService::showMessage(TRANS("New Folder"), TRANS("Couldn't create the folder!"),
                                   PromptRequest::Icon::warning);
    browser.refresh();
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
