#include "commandline/ConsoleLogView.h"

#include "base/TermMsg.h"
#include "base/Utf8Text.h"
#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"

#include <string>

ConsoleLogView::ConsoleLogView() : maxBytes(ConsoleLog::trimAtBytes), keepBytes(ConsoleLog::keepBytes)
{
    setWantsKeyboardFocus(false);
    scrollBar.addListener(this);
    scrollBar.setAutoHide(false);
    addAndMakeVisible(scrollBar);
    setOpaque(true);
}

void ConsoleLogView::setText(const juce::String& text)
{
    lines.clear();
    partialLine.clear();
    bytes = 0;
    firstLine = 0;
    appendText(text);
}

void ConsoleLogView::appendText(const juce::String& text)
{
    // Split on the UTF-8 bytes: juce::String indexing walks from the start each time.
    const std::string rest = (partialLine + text).toStdString();
    partialLine.clear();
    size_t start = 0;
    for (;;)
    {
        const size_t end = rest.find('\n', start);
        if (end == std::string::npos)
            break;
        lines.push_back(textFromUtf8(rest.data() + start, end - start));
        bytes += end - start + 1;
        start = end + 1;
    }
    partialLine = textFromUtf8(rest.data() + start, rest.size() - start);
    trim();
    updateScrollBar();
    repaint();
}

void ConsoleLogView::trim()
{
    if (bytes <= maxBytes)
        return;
    // Drop whole old lines while at least the newest keepBytes stay, so trimming is rare.
    int dropped = 0;
    while (!lines.empty() && bytes - (lines.front().getNumBytesAsUTF8() + 1) >= keepBytes)
    {
        bytes -= lines.front().getNumBytesAsUTF8() + 1;
        lines.pop_front();
        ++dropped;
    }
    firstLine = juce::jmax(0, firstLine - dropped);
}

juce::String ConsoleLogView::getText() const
{
    juce::MemoryOutputStream out;
    for (const auto& line : lines)
        out << line << "\n";
    out << partialLine;
    return out.toString();
}

int ConsoleLogView::getLineHeight() const
{
    return juce::roundToInt(AppFonts::arial(defFontSz).getHeight()) + 2;
}

int ConsoleLogView::visibleRows() const
{
    return juce::jmax(1, (getHeight() - 4) / getLineHeight());
}

bool ConsoleLogView::isShowingLastLine() const
{
    const int total = getNumLines() + (partialLine.isEmpty() ? 0 : 1);
    return firstLine + visibleRows() >= total;
}

void ConsoleLogView::scrollToEnd()
{
    const int total = getNumLines() + (partialLine.isEmpty() ? 0 : 1);
    firstLine = juce::jmax(0, total - visibleRows());
    updateScrollBar();
    repaint();
}

void ConsoleLogView::updateScrollBar()
{
    const int total = getNumLines() + (partialLine.isEmpty() ? 0 : 1);
    scrollBar.setRangeLimits(0.0, (double)juce::jmax(total, visibleRows()), juce::dontSendNotification);
    scrollBar.setCurrentRange((double)firstLine, (double)visibleRows(), juce::dontSendNotification);
}

void ConsoleLogView::scrollBarMoved(juce::ScrollBar*, double newRangeStart)
{
    firstLine = juce::jmax(0, static_cast<int>(newRangeStart));
    repaint();
}

void ConsoleLogView::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const int rows = juce::roundToInt(-wheel.deltaY * 10.0f);
    if (rows == 0)
        return;
    const int total = getNumLines() + (partialLine.isEmpty() ? 0 : 1);
    firstLine = juce::jlimit(0, juce::jmax(0, total - visibleRows()), firstLine + rows);
    updateScrollBar();
    repaint();
}

void ConsoleLogView::resized()
{
    const int barWidth = 12;
    scrollBar.setBounds(getWidth() - barWidth, 0, barWidth, getHeight());
    updateScrollBar();
}

void ConsoleLogView::lookAndFeelChanged()
{
    repaint();
}

void ConsoleLogView::paint(juce::Graphics& g)
{
    g.fillAll(findColour(juce::TextEditor::backgroundColourId));
    g.setColour(findColour(juce::TextEditor::textColourId));
    g.setFont(AppFonts::arial(defFontSz));

    const int lineHeight = getLineHeight();
    const int width = getWidth() - scrollBar.getWidth() - 6;
    const int total = getNumLines() + (partialLine.isEmpty() ? 0 : 1);
    int y = 2;
    for (int i = firstLine; i < total && y < getHeight(); ++i, y += lineHeight)
    {
        const auto& text = i < getNumLines() ? lines[(size_t)i] : partialLine;
        g.drawText(text, 4, y, width, lineHeight, juce::Justification::centredLeft, false);
    }

    g.setColour(findColour(juce::TextEditor::outlineColourId));
    g.drawRect(getLocalBounds());
}
