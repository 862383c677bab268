/*
 * Turns key states into down and up events for the event handler. A state change is found by
 * comparing the keyboard with the stored states; its event is queued and, for a key going down,
 * its code is remembered. The press that follows gives that event its key code, Shift and
 * character, and the release repeats the reading. So the state change has to be handled before the
 * press of the same stroke.
 */
#include "app/EventHandlerKeyListener.h"

#include "app/AppGlobals.h"
#include "app/KeyboardKeys.h"
#include "remote/TalvoEventHandler.h"

#include <utility>

EventHandlerKeyListener::Keyboard EventHandlerKeyListener::systemKeyboard()
{
    // A key the keyboard lacks is never down, whatever the framework reads for it.
    return {[](int keyCode)
            { return KeyboardKeys::has(keyCode) && juce::KeyPress::isKeyCurrentlyDown(keyCode); },
            [] { return juce::ModifierKeys::getCurrentModifiersRealtime().getRawFlags(); },
            [](int keyCode) { return KeyboardKeys::keyOf(keyCode); }};
}

std::vector<int> EventHandlerKeyListener::defaultKeyCodes()
{
    using K = juce::KeyPress;
    std::vector<int> codes;
    for (int c = ' '; c <= '~'; ++c) // space and the printable characters
        codes.push_back(c);
    for (int c :
         {K::backspaceKey, K::escapeKey, K::returnKey, K::tabKey, K::deleteKey, K::insertKey, K::upKey,
          K::downKey, K::leftKey, K::rightKey, K::pageUpKey, K::pageDownKey, K::homeKey, K::endKey})
        codes.push_back(c);
    for (int f = 0; f < 16; ++f) // F1 to F16
        codes.push_back(K::F1Key + f);
    for (int n = 0; n < 10; ++n)
        codes.push_back(K::numberPad0 + n);
    for (int c : {K::numberPadAdd, K::numberPadSubtract, K::numberPadMultiply, K::numberPadDivide,
                  K::numberPadSeparator, K::numberPadDecimalPoint, K::numberPadEquals, K::numberPadDelete,
                  K::playKey, K::stopKey, K::fastForwardKey, K::rewindKey})
        codes.push_back(c);
    return codes;
}

EventHandlerKeyListener::EventHandlerKeyListener(std::function<void()> resetWindowLayout, Keyboard keyboard)
    : resetWindowLayout(std::move(resetWindowLayout)), keyboard(std::move(keyboard))
{
    // A key already held now is stored as down, so its release is the first change seen.
    for (int code : defaultKeyCodes())
        monitorKey(code);
}

bool EventHandlerKeyListener::isDown(int keyCode) const
{
    if (keyboard.isKeyDown(keyCode))
        return true;
    // A letter counts in either case.
    if (keyCode >= 'A' && keyCode <= 'Z')
        return keyboard.isKeyDown(keyCode + ('a' - 'A'));
    if (keyCode >= 'a' && keyCode <= 'z')
        return keyboard.isKeyDown(keyCode - ('a' - 'A'));
    return false;
}

bool EventHandlerKeyListener::onOneKey(int a, int b) const
{
    // Folding turns 'q' (113) into 'Q' (81), so the two cases match even when no key number is
    // known.
    const auto fold = [](int code) { return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code; };
    if (fold(a) == fold(b))
        return true;
    const auto keyA = keyOfCode.find(a);
    const auto keyB = keyOfCode.find(b);
    return keyA != keyOfCode.end() && keyB != keyOfCode.end() && keyA->second == keyB->second;
}

void EventHandlerKeyListener::monitorKey(int keyCode)
{
    // Reading the state again here would swallow a change that has not been reported yet.
    if (monitoredKeys.count(keyCode) != 0)
        return;
    monitoredKeys[keyCode] = isDown(keyCode);
    // A code without a positive key number stays out of the map and pairs only with itself or its
    // other case.
    if (keyboard.keyOf)
        if (const int key = keyboard.keyOf(keyCode); key > 0)
            keyOfCode[keyCode] = key;
}

bool EventHandlerKeyListener::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    // Taken out at once, so a queued key is matched with one press at most.
    const auto down = std::exchange(queuedDown, std::nullopt);
    if (talvoEventHandler == nullptr)
        return false;
    // A control character or a key held with a command modifier types nothing.
    const auto character = key.getTextCharacter();
    const auto mods = key.getModifiers();
    const bool types = character >= ' ' && character != 0x7f && !mods.isCommandDown() && !mods.isCtrlDown() &&
                       !mods.isAltDown();
    if (down)
    {
        // The key is read as its press names it ("1", not the "!" on the same key; ")"
        // with Shift, whichever key X names for ")"), with Shift when held, as a trigger
        // learned from the press holds it; other modifiers stay out.
        const TalvoKeyPress press{key.getKeyCode(),
                                  mods.isShiftDown() ? juce::ModifierKeys::shiftModifier : 0,
                                  types ? static_cast<int32_t>(character) : 0};
        // Kept only when pressedAs returns true; otherwise the release goes out under the plain
        // watched code.
        if (talvoEventHandler->pressedAs(*down, press))
            readAs[*down] = press; // its release is read the same way
        return false;
    }
    // Looked up by the press's own code: a code that is not watched, or not stored as down, queues
    // no text.
    const auto watched = monitoredKeys.find(key.getKeyCode());
    if (types && watched != monitoredKeys.end() && watched->second)
        talvoEventHandler->queueKeyEvent(
            TalvoEventKbd({TalvoKeyPress::textOnlyKeyCode, 0, static_cast<int32_t>(character)}, true));
    return false;
}

bool EventHandlerKeyListener::keyStateChanged(bool, juce::Component*)
{
    // A key whose press never came must not lend its place to the press of a later key.
    queuedDown.reset();
    constexpr int resetModifiers = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier;
    // The mask leaves out the mouse-button flags above the low four bits, while an extra Alt still
    // prevents the match.
    if (isDown('R') && (keyboard.modifierFlags() & 0xF) == resetModifiers)
    {
        if (resetWindowLayout)
            resetWindowLayout();
        return true;
    }

    for (auto& [code, wasDown] : monitoredKeys)
    {
        const bool down = isDown(code);
        if (down == wasDown)
            continue;
        wasDown = down;
        // With '2' (50) and '@' (64) on one key, 50 is met first and 64 takes the same state, so
        // the next call does not report the key again.
        for (auto& [other, otherDown] : monitoredKeys)
            if (onOneKey(code, other))
                otherDown = down;
        TalvoKeyPress event{code, 0, 0};
        // A stored reading lasts for one stroke: the release uses it, and a new down event
        // discards it. A press read as Q with Shift is released as Q with Shift, even when Shift
        // came up first.
        for (auto read = readAs.begin(); read != readAs.end(); ++read)
            if (onOneKey(read->first, code))
            {
                if (!down)
                    event = {read->second.keyCode, read->second.modifierFlags, 0};
                // Erasing invalidates the iterator, so the search has to end here.
                readAs.erase(read);
                break;
            }
        // The states above are updated even without a handler, so one made later is not sent old
        // changes.
        if (talvoEventHandler != nullptr)
            talvoEventHandler->queueKeyEvent(TalvoEventKbd(event, down));
        if (down)
            queuedDown = code;
        return true;
    }
    return false;
}
