#pragma once

#include "ui/SnapWindow.h"

class PreferencesHost;
class PrefPanel;

// "Preferences": at most one, open only while a show is open, and closed with that
// show, so its pages never write into the next one. Closing it stores the window's
// state and the audio and MIDI settings, then the event handler listens to the MIDI
// inputs they enable.
class PreferencesWindow : public SnapWindow
{
public:
    explicit PreferencesWindow(PreferencesHost& host);
    ~PreferencesWindow() override;

    void closeButtonPressed() override;

    PrefPanel& getPanel() { return *panel; }

    // The open window, null while none is.
    static PreferencesWindow* current;
    // Opens the window, or brings the open one to the front; the caller has checked
    // that a show is open.
    static void showOrBringToFront(PreferencesHost& host);
    // Closes the open window as its show closes.
    static void closeWithShow();

private:
    PreferencesHost& host;
    PrefPanel* panel;
};
