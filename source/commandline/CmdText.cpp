#include "commandline/CmdText.h"

#include "base/EventObserverRegistry.h"
#include "base/TalvoEvent.h"
#include "base/TermMsg.h"
#include "commandline/CliPanel.h"
#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"

namespace
{
bool isAccepted(juce::juce_wchar c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           juce::String(" \"+-./:@").containsChar(c);
}

TalvoEventKbd keyEvent(int keyCode, int modifiers, juce::juce_wchar character)
{
    return TalvoEventKbd({keyCode, modifiers, static_cast<int32_t>(character)}, true);
}
} // namespace

CmdText::CmdText(CliPanel& p) : panel(p)
{
    setMultiLine(true, true);
    setReturnKeyStartsNewLine(false);
    setFont(AppFonts::arial(defFontSz).boldened());
}

CmdText::~CmdText()
{
    stopObserving();
}

void CmdText::stopObserving()
{
    if (auto* registry = EventObserverRegistry::installed(); registry != nullptr && observing)
        registry->deleteObs(this);
    observing = false;
}

bool CmdText::clipboardKey(const juce::KeyPress& key)
{
    const auto command = juce::ModifierKeys::commandModifier;
    if (key == juce::KeyPress('c', command, 0))
    {
        // The line's own selection, else what is selected in the log above it (the
        // log never takes the focus, so its text is copied from here).
        auto& log = panel.logView.getEditor();
        if (!getHighlightedRegion().isEmpty() || log.getHighlightedRegion().isEmpty())
            copy();
        else
            log.copy();
    }
    else if (key == juce::KeyPress('v', command, 0))
        paste(); // arrives through insertTextAtCaret, as typed text does
    else if (key == juce::KeyPress('a', command, 0))
        selectAll();
    else
        return false;
    return true;
}

bool CmdText::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
        panel.releaseFocus();
    else if (!clipboardKey(key)) // the field's own keys come before the show's mappings
        panel.queueKey(keyEvent(key.getKeyCode(), key.getModifiers().getRawFlags(), key.getTextCharacter()));
    return true;
}

void CmdText::insertTextAtCaret(const juce::String& text)
{
    if (applyingKey)
    {
        juce::TextEditor::insertTextAtCaret(text);
        return;
    }
    // Pasted or composed text arrives as its first character only, like a key.
    if (text.isNotEmpty())
        panel.queueKey(keyEvent(text[0], 0, text[0]));
}

void CmdText::focusGained(FocusChangeType cause)
{
    juce::TextEditor::focusGained(cause);
    if (auto* registry = EventObserverRegistry::installed(); registry != nullptr && !observing)
    {
        registry->addObs(this);
        observing = true;
    }
    panel.setPrompt(juce::translate("Waiting for input..."));
}

void CmdText::focusLost(FocusChangeType cause)
{
    juce::TextEditor::focusLost(cause);
    stopObserving();
    panel.setPrompt(juce::translate("Press ESC to start command"));
}

void CmdText::recall(int index)
{
    historyIndex = index;
    setText(history[historyIndex], true);
    moveCaretToEnd();
}

bool CmdText::handleEvent(TalvoEvent* event)
{
    auto* kbd = dynamic_cast<TalvoEventKbd*>(event);
    if (kbd == nullptr)
        return true;
    // The press did the typing; its release must not type the key a second time.
    if (!kbd->pressed)
        return false;

    const int code = kbd->key.keyCode;
    const auto character = static_cast<juce::juce_wchar>(kbd->key.textCharacter);
    if (code == juce::KeyPress::escapeKey)
        panel.releaseFocus();

    const int before = getTotalNumChars();
    if (before == 0)
    {
        panel.clearHighlightMode();
        if (character == 'g' || character == 'G' || (character >= '0' && character <= '9'))
        {
            panel.clearSelectedDevices();
            clearSelectionOnEmpty = true;
        }
    }

    const juce::ScopedValueSetter<bool> applying(applyingKey, true);
    const int size = history.size();
    if (code == juce::KeyPress::upKey && size > 0)
        recall(juce::jmax(0, historyIndex - 1));
    else if (code == juce::KeyPress::downKey && size > 0)
        recall(juce::jmin(historyIndex + 1, size - 1));
    else if (code == juce::KeyPress::returnKey || code == juce::KeyPress::backspaceKey ||
             code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey ||
             code == juce::KeyPress::deleteKey)
        juce::TextEditor::keyPressed(
            juce::KeyPress(code, juce::ModifierKeys(kbd->key.modifierFlags), character));
    else if (character != 0 && isAccepted(character))
        juce::TextEditor::insertTextAtCaret(juce::String::charToString(character));

    panel.processCmd(getText());

    if (before > 0 && getTotalNumChars() == 0)
    {
        panel.setPrompt(juce::translate("Waiting for input..."));
        if (clearSelectionOnEmpty)
            panel.clearSelectedDevices();
    }
    return false;
}

void CmdText::returnPressed()
{
    const auto text = getText();
    if (panel.executeCmd(text))
        TermMsg(text, false);
    history.add(text);
    historyIndex = history.size();
    setText({}, true);
    clearSelectionOnEmpty = false;
}
