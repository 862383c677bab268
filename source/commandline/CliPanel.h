#pragma once

#include "commandline/ConsoleLogView.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The console panel in the lower part of the main window: the log view, the
// prompt, the "Default layout" and "?" buttons and the command input line.
class CliPanel : public juce::Component, private juce::Timer, private juce::Button::Listener
{
public:
    // What the panel's buttons ask of the window that holds it.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void resetWindowLayoutRequested() = 0;
    };

    explicit CliPanel(Listener& listener);
    ~CliPanel() override;

    void resized() override;

    // Shows what was logged since the last tick (also called by the 50 ms timer).
    void refreshLogView();

    ConsoleLogView logView;
    juce::TextEditor cmdText; // the command language arrives with its own input line
    juce::Label promptLabel;
    juce::TextButton helpButton{"?"};
    juce::TextButton layoutButton;

private:
    Listener& listener;
    void timerCallback() override;
    void buttonClicked(juce::Button*) override;
};

// The one console panel, null until the main window has built it and again once
// the main window's destructor has let it go.
extern CliPanel* cliPanelPtr;
