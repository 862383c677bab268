#pragma once

#include "base/TalvoEventObserver.h"
#include "commandline/CmdText.h"
#include "commandline/CommandContext.h"
#include "commandline/ConsoleLogView.h"
#include "remote/CommandLineSurface.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

class CommandExecution;
class CommandState;
class EventObserverRegistry;

// The console panel in the lower part of the main window: the log view, the
// prompt, the "Default layout" and "?" buttons and the command input line.
class CliPanel : public juce::Component,
                 public CommandLineSurface,
                 public TalvoEventObserver,
                 private juce::Timer,
                 private juce::Button::Listener
{
public:
    // What the panel's buttons ask of the window that holds it.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void resetWindowLayoutRequested() = 0;
    };

    // Without a command context the input line stays disabled (the log alone).
    explicit CliPanel(Listener& listener, CommandContext* commandContext = nullptr);
    ~CliPanel() override;

    void resized() override;
    void visibilityChanged() override;
    void focusGained(FocusChangeType cause) override;

    // The single entry into the parser: resets the line's state and parses it; the
    // parse actions set the prompt and the live selection. A parse logs nothing: what
    // it finds wrong with a name or number shows in the prompt until Return.
    bool processCmd(const juce::String& line);
    // Parses the line afresh and carries it out; true when it did something.
    bool executeCmd(const juce::String& line);

    // Takes the keyboard focus, remembering `previous` (may be null) to give it back
    // on Escape.
    void grabFocus(juce::Component* previous);
    void releaseFocus();

    // Remote control: typed text is appended and parsed, never executed; focus is
    // taken from whoever has it now, to be given back on Escape.
    void typeText(const juce::String& text) override;
    void grabFocus() override;

    // Escape that nothing else took while no show is open starts a command.
    bool handleEvent(TalvoEvent* event) override;

    void setPrompt(const juce::String& text);
    void queueKey(const TalvoEventKbd& key);
    void clearHighlightMode();
    void clearSelectedDevices();

    // Lets go of the engine the commands act on (show closed, engine going); the
    // next command takes the engine of its time.
    void releaseEngine();
    CommandExecution* getExecution() const { return execution.get(); }
    CommandState* getCommandState() const { return state.get(); }

    // Shows what was logged since the last tick (also called by the 50 ms timer).
    void refreshLogView();

    ConsoleLogView logView;
    CmdText cmdText;
    juce::Label promptLabel;
    juce::TextButton helpButton{"?"};
    juce::TextButton layoutButton;

private:
    Listener& listener;
    CommandContext* context;
    std::unique_ptr<CommandState> state;
    std::unique_ptr<CommandExecution> execution; // made at the first Return
    juce::Component::SafePointer<juce::Component> previousFocus;
    std::atomic<bool> updatePending{false}; // the log view's update is scheduled
    EventObserverRegistry* registeredWith = nullptr;
    void timerCallback() override;
    void buttonClicked(juce::Button*) override;
};

// The one console panel, null until the main window has built it and again once
// the main window's destructor has let it go.
extern CliPanel* cliPanelPtr;
