#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Shows a page of the Help folder. On Linux the page opens in the user's own
// browser (xdg-open) instead of an embedded web view: JUCE's Linux web view
// needs WebKitGTK in a helper process that re-runs our executables, which
// neither program nor the test runner is built for, while every desktop
// browser shows the static local pages.
class HtmlHelpWindow
{
public:
    using Launcher = std::function<bool(const juce::String& address)>;

    // relativeTo, width, height and title are kept for the callers' sake; the
    // browser places its own window. Returns false when the page is missing or
    // the browser could not be started (both logged to the console).
    static bool show(juce::Component* relativeTo, const juce::String& page, int width = 600, int height = 350,
                     const juce::String& title = {});

    // The address of a page: a text containing "http" is a web address, anything
    // else names a file in the Help folder; blanks become %20.
    static juce::String addressFor(const juce::String& page, const juce::File& helpFolder);

    // The Help folder of the support folder.
    static juce::File helpFolder();

    // Opens a page, document or web address with the desktop's default
    // application (xdg-open, no shell in between).
    static bool openInBrowser(const juce::String& address);

    // Replaces the browser start (tests); null restores xdg-open.
    static void setLauncher(Launcher launcher);

    HtmlHelpWindow() = delete;
};
