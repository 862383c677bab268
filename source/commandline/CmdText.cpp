#include "commandline/CmdText.h"

#include "base/EventObserverRegistry.h"
#include "base/TalvoEvent.h"
#include "base/TermMsg.h"
#include "commandline/CliPanel.h"
#include "ui/AppFonts.h"
#include "ui/ClipboardOffer.h"
#include "ui/ColourScheme.h"

#include <cstring>
#include <string>

namespace
{
bool isAccepted(juce::juce_wchar c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c > 0 && c < 128 && std::strchr(" \"+-./:@", static_cast<int>(c)) != nullptr);
}

TalvoEventKbd keyEvent(int keyCode, int modifiers, juce::juce_wchar character)
{
    return TalvoEventKbd({keyCode, modifiers, static_cast<int32_t>(character)}, true);
}

constexpr int pastedTextKey = TalvoKeyPress::textOnlyKeyCode;

// The characters of `text` the line accepts, in one pass; it stops once it holds
// more than `limit` of them, which is more than the line takes anyway.
juce::String acceptedPart(const juce::String& text, int limit)
{
    std::string accepted;
    for (auto p = text.getCharPointer(); !p.isEmpty() && static_cast<int>(accepted.size()) <= limit; ++p)
        if (const auto c = *p; isAccepted(c))
            accepted.push_back(static_cast<char>(c));
    return juce::String(accepted.data(), accepted.size()); // ASCII only
}

} // namespace

void CmdText::refuseTooLong()
{
    TermMsg(juce::translate("Error: the command line takes at most $1 characters; the text was not inserted")
                .replace("$1", juce::String(CmdText::maxLineLength)),
            true);
}

CmdText::CmdText(CliPanel& p) : panel(p)
{
    // One line that scrolls sideways: the editor's word wrap lays a long word out
    // again at every key, which on a pasted line of ranges without spaces costs
    // seconds; the line shows its caret's stretch either way.
    setMultiLine(true, false);
    setReturnKeyStartsNewLine(false);
    setFont(AppFonts::arial(defFontSz).boldened());
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

CmdText::~CmdText()
{
    if (claimWindow != nullptr)
        claimWindow->removeKeyListener(this);
    juce::Desktop::getInstance().removeFocusChangeListener(this);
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
    {
        // A text handed over in parts, which the framework reads as nothing, is far
        // longer than the line: refused, not pasted as nothing.
        if (ClipboardOffer::ask().inParts)
            refuseTooLong();
        else
            paste(); // arrives through insertTextAtCaret, as typed text does
    }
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
    // Pasted or composed text joins the typed keys in their queue as one event, so
    // that it lands in order with them and is one edit: one parse of the line, one
    // selection. Its event carries a key code no key has (not even a mapping whose key
    // could not be read, code 0) and no character: it is text, no key mapping of the
    // show takes it, and the text itself waits here.
    // Filtered here, once: a pasted megabyte must cost no more than reading it.
    const auto line = lineToInsert(text);
    if (line.isEmpty())
        return;
    auto accepted = pastedLine(line);
    if (!accepted)
    {
        refuseTooLong();
        return;
    }
    pastedTexts.add(std::move(*accepted));
    panel.queueKey(keyEvent(pastedTextKey, 0, 0));
}

std::optional<juce::String> CmdText::pastedLine(const juce::String& text)
{
    auto accepted = acceptedPart(lineToInsert(text), maxLineLength);
    if (accepted.length() > maxLineLength)
        return std::nullopt;
    return accepted;
}

bool CmdText::fits(const juce::String& text) const
{
    const int kept = getTotalNumChars() - getHighlightedRegion().getLength();
    if (kept + text.length() <= maxLineLength)
        return true;
    refuseTooLong();
    return false;
}

juce::String CmdText::lineToInsert(const juce::String& text)
{
    // The line holds one statement: of several lines the first that holds anything is
    // taken. Tabs are whitespace to the grammar, as spaces are.
    for (const auto& line : juce::StringArray::fromLines(text))
        if (line.trim().isNotEmpty())
            return line.replaceCharacter('\t', ' ');
    return {};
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
    // A click or the tab key moves the focus on the operator's behalf.
    if (cause != focusChangedDirectly)
        focusClaimed = false;
    juce::TextEditor::focusLost(cause);
    // A late focus-in of the window that moves the focus under an open claim is taken
    // back (globalFocusChanged), but only later: keys that arrive meanwhile are still
    // the line's, and would be lost, or go to a cell, without it.
    if (claimStillOpen() && isInClaimedWindow(juce::Component::getCurrentlyFocusedComponent()))
        return;
    stopObserving();
    panel.setPrompt(juce::translate("Press ESC to start command"));
}

bool CmdText::isInClaimedWindow(const juce::Component* focused) const
{
    return focused != nullptr && focused->getTopLevelComponent() == getTopLevelComponent();
}

void CmdText::claimFocus()
{
    focusClaimed = true;
    if (auto* window = getTopLevelComponent(); window != this && window != claimWindow.getComponent())
    {
        if (claimWindow != nullptr)
            claimWindow->removeKeyListener(this);
        window->addKeyListener(this);
        claimWindow = window;
    }
    grabKeyboardFocus();
}

void CmdText::dropFocusClaim()
{
    focusClaimed = false;
}

bool CmdText::claimStillOpen() const
{
    return focusClaimed && !hasKeyboardFocus(false) && isShowing() && isEnabled();
}

void CmdText::globalFocusChanged(juce::Component* focused)
{
    // The window's focus-in, arriving after the claim, gives the focus to the window
    // or to what held it before, also without telling the line: taken back.
    if (!claimStillOpen() || !isInClaimedWindow(focused))
        return;
    focusClaimed = false;
    grabKeyboardFocus();
}

bool CmdText::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    // Typed before the focus came back to the line: the key is the line's.
    if (!claimStillOpen())
        return false;
    grabKeyboardFocus();
    return keyPressed(key);
}

bool CmdText::keyStateChanged(bool, juce::Component*)
{
    // Stopped here as the line stops them when it has the focus: the key itself
    // follows through keyPressed.
    return claimStillOpen();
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
    // A key reached the line: the focus has settled here. Under a claim the window's late
    // focus-in may have moved it meanwhile: it comes back with the key.
    if (focusClaimed && !hasKeyboardFocus(false) && isShowing())
        grabKeyboardFocus();
    focusClaimed = false;

    const int code = kbd->key.keyCode;
    const auto character = static_cast<juce::juce_wchar>(kbd->key.textCharacter);
    if (code == juce::KeyPress::escapeKey)
        panel.releaseFocus();

    // What the event puts into the line: a typed character, or a whole pasted text.
    juce::String text;
    if (code == pastedTextKey && character == 0)
    {
        if (pastedTexts.isEmpty())
            return false;
        text = pastedTexts[0];
        pastedTexts.remove(0);
    }
    else if (character != 0 && isAccepted(character))
        text = juce::String::charToString(character);
    if (text.isNotEmpty() && !fits(text))
        text.clear();

    const int before = getTotalNumChars();
    if (before == 0)
    {
        panel.clearHighlightMode();
        const auto first = text[0];
        if (first == 'g' || first == 'G' || (first >= '0' && first <= '9'))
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
    else if (text.isNotEmpty())
        juce::TextEditor::insertTextAtCaret(text);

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
