#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>

// The read-only log view of the console. It keeps the log as lines and paints only
// the visible ones, so appending costs the new text however long the log is; a
// text editor re-lays out its whole text on every append.
class ConsoleLogView : public juce::Component, private juce::ScrollBar::Listener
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
    int getLineHeight() const;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override;
    void lookAndFeelChanged() override;

    // Beyond maxBytes the view drops its oldest lines, keeping at least keepBytes.
    size_t maxBytes;
    size_t keepBytes;

private:
    void scrollBarMoved(juce::ScrollBar*, double newRangeStart) override;
    void updateScrollBar();
    int visibleRows() const;
    void trim();

    std::deque<juce::String> lines;
    juce::String partialLine; // text after the last newline, shown as the last line
    size_t bytes = 0;
    int firstLine = 0;
    juce::ScrollBar scrollBar{true};
};
