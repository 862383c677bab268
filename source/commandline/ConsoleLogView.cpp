#include "commandline/ConsoleLogView.h"

#include "base/TermMsg.h"
#include "base/Utf8Text.h"
#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"

#include <string>

ConsoleLogView::ConsoleLogView() : maxBytes(ConsoleLog::trimAtBytes), keepBytes(ConsoleLog::keepBytes)
{
    setWantsKeyboardFocus(false);
    editor.setMultiLine(true, true);
    editor.setReadOnly(true);
    editor.setCaretVisible(false);
    editor.setScrollbarsShown(true);
    editor.setPopupMenuEnabled(true);
    editor.setWantsKeyboardFocus(false);
    editor.setFont(AppFonts::arial(defFontSz, true));
    addAndMakeVisible(editor);
    showSelectionAsFocused();
}

void ConsoleLogView::showSelectionAsFocused()
{
    // An editor without the focus draws its selection at half the highlight's alpha,
    // and this one never has the focus: doubled, the selection shows as the look and
    // feel means it to.
    const auto highlight = getLookAndFeel().findColour(juce::TextEditor::highlightColourId);
    editor.setColour(juce::TextEditor::highlightColourId,
                     highlight.withAlpha(juce::jmin(1.0f, highlight.getFloatAlpha() * 2.0f)));
}

void ConsoleLogView::setText(const juce::String& text)
{
    lines.clear();
    partialLine.clear();
    bytes = 0;
    editor.clear();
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
    if (trim())
        return;

    // Appending moves the caret: a selection the user is making is kept.
    const auto selection = editor.getHighlightedRegion();
    editor.moveCaretToEnd();
    editor.insertTextAtCaret(text);
    if (!selection.isEmpty())
        editor.setHighlightedRegion(selection);
}

bool ConsoleLogView::trim()
{
    if (bytes <= maxBytes)
        return false;
    // Drop whole old lines while at least the newest keepBytes stay, so trimming is rare.
    while (!lines.empty() && bytes - (lines.front().getNumBytesAsUTF8() + 1) >= keepBytes)
    {
        bytes -= lines.front().getNumBytesAsUTF8() + 1;
        lines.pop_front();
    }
    editor.setText(getText(), false);
    return true;
}

juce::String ConsoleLogView::getText() const
{
    juce::MemoryOutputStream out;
    for (const auto& line : lines)
        out << line << "\n";
    out << partialLine;
    return out.toString();
}

juce::Viewport* ConsoleLogView::viewport() const
{
    for (auto* child : editor.getChildren())
        if (auto* v = dynamic_cast<juce::Viewport*>(child))
            return v;
    return nullptr;
}

bool ConsoleLogView::isShowingLastLine() const
{
    auto* v = viewport();
    if (v == nullptr || v->getViewedComponent() == nullptr)
        return true;
    return v->getViewPositionY() + v->getViewHeight() >= editor.getTextHeight();
}

void ConsoleLogView::scrollToEnd()
{
    const auto selection = editor.getHighlightedRegion();
    editor.moveCaretToEnd();
    if (auto* v = viewport())
        v->setViewPosition(v->getViewPositionX(), juce::jmax(0, editor.getTextHeight() - v->getViewHeight()));
    if (!selection.isEmpty())
        editor.setHighlightedRegion(selection);
}

void ConsoleLogView::resized()
{
    editor.setBounds(getLocalBounds());
}

void ConsoleLogView::lookAndFeelChanged()
{
    editor.applyFontToAllText(AppFonts::arial(defFontSz, true));
    showSelectionAsFocused();
}
