/*
 * Asks for an optional log-in, then loads the fixture library into an import window and runs that
 * window until it closes. Both modal steps go through the host, so the same sequence runs with
 * real modal loops or with a caller's own answers. The log-in from the first step is what the
 * second loads the library with.
 */
#include "ui/FixtureImportDialog.h"

#include "database/TalvoDatabase.h"
#include "fixtures/FixtureImport.h"
#include "ui/FormWindow.h"
#include "ui/ImportPanel.h"
#include "ui/ImportRules.h"
#include "ui/ImportWindow.h"
#include "ui/ModalLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class ModalDialogHost : public FixtureImportDialogHost
{
public:
    int runLoginDialog(juce::AlertWindow& dialog) override { return ModalLoop::run(dialog); }
    void runImportWindow(ImportWindow& window) override { ModalLoop::run(window); }
};

FixtureLibraryLogin askForLogin(FixtureImportDialogHost& host)
{
    FormWindow dialog(juce::translate("[Optional] Fixture Library Log-In"),
                      juce::translate("To access private fixtures, enter your library login details.\n"
                                      "Click 'No thanks' to access the public shared fixtures."),
                      juce::MessageBoxIconType::QuestionIcon, nullptr);
    dialog.addTextEditor("Name", {}, juce::translate("Name:"), false);
    dialog.addTextEditor("Password", {}, juce::translate("Password:"), true);
    dialog.addButton(juce::translate("Log In"), ImportRules::logInResult,
                     juce::KeyPress(juce::KeyPress::returnKey));
    dialog.addButton(juce::translate("No thanks"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    const int result = host.runLoginDialog(dialog);
    // The fields are read whichever button ended the box, so the result has to go along with them.
    const auto login = ImportRules::loginFrom(result, dialog.getTextEditorContents("Name"),
                                              dialog.getTextEditorContents("Password"));
    dialog.setVisible(false);
    return login;
}
} // namespace

void runFixtureImportDialog(juce::Component* button)
{
    ModalDialogHost host;
    runFixtureImportDialog(host, button);
}

void runFixtureImportDialog(FixtureImportDialogHost& host, juce::Component* button)
{
    const auto login = askForLogin(host);

    // The window's modal loop dispatches other requests; the show its imports write
    // into must stay open until it has gone.
    const FixtureImport::BusyScope busy;
    // Declared outside the block so that the window outlives `hold`: it is hidden, the hold ends,
    // and only then is it destroyed, still under `busy`.
    std::unique_ptr<ImportWindow> window;
    {
        const HeldNotifications hold; // for the window's life
        window = std::make_unique<ImportWindow>();
        window->setVisible(true);
        auto* over = button != nullptr ? button->getTopLevelComponent() : nullptr;
        window->centreAroundComponent(over, ImportWindow::defaultWidth, ImportWindow::defaultHeight);
        // When loadLibrary returns false the modal loop is skipped, and the window, already made
        // visible, is hidden and destroyed straight away.
        if (window->getPanel().loadLibrary(login))
            host.runImportWindow(*window);
        window->setVisible(false);
    }
    window.reset();
}
