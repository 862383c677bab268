#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>

// The read-only log view of the console: a word-wrapped text editor whose text can
// be selected with the mouse and copied (its menu offers Copy and Select All), and
// which never takes the keyboard focus. New text is appended at the end, so a tick
// costs the new text; the log's lines are also kept here, so that trimming the
// oldest ones once the log passes maxBytes needs no reading back from the editor.
class ConsoleLogView : public juce::Component
{
public:
    ConsoleLogView();

    // Replaces the whole text, or appends `text` (whole lines ending in "\n").
    void setText(const juce::String& text);
    void appendText(const juce::String& text);

    // Shows the newest line at the bottom.
    void scrollToEnd();

    juce::String getText() const;
    int getNumLines() const { return static_cast<int>(lines.size()); }
    size_t getTextBytes() const { return bytes; }
    bool isShowingLastLine() const;

    juce::TextEditor& getEditor() { return editor; }

    void resized() override;
    void lookAndFeelChanged() override;

    // Beyond maxBytes the view drops its oldest lines, keeping at least keepBytes.
    size_t maxBytes;
    size_t keepBytes;

private:
    // Whether the oldest lines were dropped (the editor then holds the text anew).
    bool trim();
    juce::Viewport* viewport() const;
    void showSelectionAsFocused();

    juce::TextEditor editor;
    std::deque<juce::String> lines;
    juce::String partialLine; // text after the last newline, shown as the last line
    size_t bytes = 0;
};
