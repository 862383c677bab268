#pragma once

#include "base/TalvoEventObserver.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class CliPanel;

// The command input line. Keys are not applied directly: each is posted to the event
// handler's keyboard queue, so that the show's key mappings come first, and what no
// mapping takes comes back through handleEvent, where it is applied and the whole
// line is parsed again; a pasted text is applied and parsed as one key. Return
// executes the line and keeps it in the history. Copy, paste and select all are the
// field's own and reach no mapping.
class CmdText : public juce::TextEditor,
                public TalvoEventObserver,
                private juce::FocusChangeListener,
                private juce::KeyListener
{
public:
    explicit CmdText(CliPanel& panel);
    ~CmdText() override;

    using juce::TextEditor::keyPressed;
    using juce::TextEditor::keyStateChanged;
    bool keyPressed(const juce::KeyPress& key) override;
    void insertTextAtCaret(const juce::String& text) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    bool handleEvent(TalvoEvent* event) override;

    const juce::StringArray& getHistory() const { return history; }

    // The longest line the command line takes: far more than an operator types, and
    // room for a pasted list of most of a thousand devices one by one. Every key on a
    // line this long, its selection and its Return stay quick (drawing a selection
    // grows faster than the line: at four times this length Ctrl+A held the program
    // most of a second); a longer text is refused with a console line.
    static constexpr int maxLineLength = 4096;
    // Whether `text` fits in place of the selection; logs the refusal when not.
    bool fits(const juce::String& text) const;
    static void refuseTooLong();

    // Takes the keyboard focus for the operator's next keys. A window that had not
    // got the system's focus yet receives it later and then moves the focus inside
    // itself; the line takes it back once, unless a key reached the line first or the
    // operator moved the focus by mouse or tab key.
    void claimFocus();
    void dropFocusClaim();

    // What pasted or composed text puts into the line: its first line that is not
    // blank, tabs as spaces.
    static juce::String lineToInsert(const juce::String& text);
    // What a paste of `text` puts into the line: the characters the line accepts of
    // that line; none when they are more than the line takes.
    static std::optional<juce::String> pastedLine(const juce::String& text);

protected:
    void returnPressed() override;

private:
    // Copy, paste and select all: done here, never offered to the show's mappings.
    bool clipboardKey(const juce::KeyPress& key);
    void recall(int index);
    void stopObserving();
    void globalFocusChanged(juce::Component* focused) override;
    // Keys that reach the line's window elsewhere while the line claims the focus.
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;
    bool keyStateChanged(bool isKeyDown, juce::Component* originatingComponent) override;
    bool claimStillOpen() const;
    bool isInClaimedWindow(const juce::Component* focused) const;

    CliPanel& panel;
    juce::StringArray history;
    int historyIndex = 0;
    // The line began with "g" or a digit, which cleared the Device Browser's selection.
    bool clearSelectionOnEmpty = false;
    bool observing = false;
    bool focusClaimed = false;
    juce::Component::SafePointer<juce::Component> claimWindow; // listened to for keys
    // The editor's own editing (deleting runs through insertTextAtCaret) is let through
    // while a key from the queue is applied.
    bool applyingKey = false;
    // Pasted texts (what the line accepts of them), in order, each waiting for its
    // event to come back from the queue.
    juce::StringArray pastedTexts;
};
