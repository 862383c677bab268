#pragma once

namespace juce
{
class AlertWindow;
class Component;
} // namespace juce
class ImportWindow;

// The "Get new fixtures..." button of the patch window's fixture-library panel: the
// optional log-in to the online fixture library, then the modal "Import Fixtures"
// window, centred on the window that holds `button` (on the screen without one).
// The show database holds its change notifications while the window is open, so
// observers hear of its imports once, when it closes. Returns when that window has
// been closed.
void runFixtureImportDialog(juce::Component* button = nullptr);

// Runs the two modal steps of the dialog. The program runs their modal loops; tests
// answer the log-in and drive the window instead.
class FixtureImportDialogHost
{
public:
    virtual ~FixtureImportDialogHost() = default;
    // The result of the log-in dialog: 1 "Log In", 0 "No thanks".
    virtual int runLoginDialog(juce::AlertWindow& dialog) = 0;
    // Returns when the window has been closed.
    virtual void runImportWindow(ImportWindow& window) = 0;
};

void runFixtureImportDialog(FixtureImportDialogHost& host, juce::Component* button = nullptr);
