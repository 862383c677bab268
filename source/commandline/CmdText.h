#pragma once

#include "base/TalvoEventObserver.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CliPanel;

// The command input line. Keys are not applied directly: each is posted to the event
// handler's keyboard queue, so that the show's key mappings come first, and what no
// mapping takes comes back through handleEvent, where it is applied and the whole
// line is parsed again. Return executes the line and keeps it in the history. Copy,
// paste and select all are the field's own and reach no mapping.
class CmdText : public juce::TextEditor, public TalvoEventObserver
{
public:
    explicit CmdText(CliPanel& panel);
    ~CmdText() override;

    bool keyPressed(const juce::KeyPress& key) override;
    void insertTextAtCaret(const juce::String& text) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    bool handleEvent(TalvoEvent* event) override;

    const juce::StringArray& getHistory() const { return history; }

protected:
    void returnPressed() override;

private:
    // Copy, paste and select all: done here, never offered to the show's mappings.
    bool clipboardKey(const juce::KeyPress& key);
    void recall(int index);
    void stopObserving();

    CliPanel& panel;
    juce::StringArray history;
    int historyIndex = 0;
    // The line began with "g" or a digit, which cleared the Device Browser's selection.
    bool clearSelectionOnEmpty = false;
    bool observing = false;
    // The editor's own editing (deleting runs through insertTextAtCaret) is let through
    // while a key from the queue is applied.
    bool applyingKey = false;
};
