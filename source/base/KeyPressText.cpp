/*
 * Turns key presses into text and back through tables of codes and names. Both directions test the
 * possible forms in a fixed order and the first fit wins, so moving a test can change the result.
 * Describing writes the modifiers and then one key form; reading gathers modifier words from
 * anywhere in the text, then looks for the key, with the last character as the final resort.
 */
#include "base/KeyPressText.h"

namespace
{
struct KeyName
{
    int32_t code;
    const char* name;
};

const KeyName keyNames[] = {
    {TalvoKeys::spaceKey, "spacebar"},   {TalvoKeys::returnKey, "return"},
    {TalvoKeys::escapeKey, "escape"},    {TalvoKeys::backspaceKey, "backspace"},
    {TalvoKeys::leftKey, "cursor left"}, {TalvoKeys::rightKey, "cursor right"},
    {TalvoKeys::upKey, "cursor up"},     {TalvoKeys::downKey, "cursor down"},
    {TalvoKeys::pageUpKey, "page up"},   {TalvoKeys::pageDownKey, "page down"},
    {TalvoKeys::homeKey, "home"},        {TalvoKeys::endKey, "end"},
    {TalvoKeys::deleteKey, "delete"},    {TalvoKeys::insertKey, "insert"},
    {TalvoKeys::tabKey, "tab"},
};

// Used in both directions; the reader matches the one-character names against the last character
// of the description.
const KeyName numberPadNames[] = {
    {TalvoKeys::numberPadAdd, "+"},
    {TalvoKeys::numberPadSubtract, "-"},
    {TalvoKeys::numberPadMultiply, "*"},
    {TalvoKeys::numberPadDivide, "/"},
    {TalvoKeys::numberPadSeparator, "separator"},
    {TalvoKeys::numberPadDecimalPoint, "."},
    {TalvoKeys::numberPadEquals, "="},
    {TalvoKeys::numberPadDelete, "delete"},
};
} // namespace

juce::String keyPressDescription(const TalvoKeyPress& key)
{
    const int32_t code = key.keyCode;
    if (code <= 0)
        return {};
    // Layouts that need shift for the slash still describe it as the slash.
    if (key.textCharacter == '/' && code != TalvoKeys::numberPadDivide)
        return "/";

    // The slash case has already returned, so its text carries no modifier prefix.
    juce::String text;
    if ((key.modifierFlags & TalvoKeys::ctrlModifier) != 0)
        text << "ctrl + ";
    if ((key.modifierFlags & TalvoKeys::shiftModifier) != 0)
        text << "shift + ";
    if ((key.modifierFlags & TalvoKeys::altModifier) != 0)
        text << "alt + ";

    for (const auto& k : keyNames)
        if (code == k.code)
            return text + k.name;

    // Relies on the function key codes being consecutive: F1Key + 11 gives "F12".
    if (code >= TalvoKeys::F1Key && code <= TalvoKeys::F35Key)
        return text + "F" + juce::String(1 + code - TalvoKeys::F1Key);
    if (code >= TalvoKeys::numberPad0 && code <= TalvoKeys::numberPad0 + 9)
        return text + "numpad " + juce::String(code - TalvoKeys::numberPad0);
    // Codes of keys without a character have bit 28 set and so lie far above this range. Code 97
    // gives "A", the same text as 65.
    if (code >= 33 && code < 176)
        return text +
               juce::String::charToString(juce::CharacterFunctions::toUpperCase((juce::juce_wchar)code));
    for (const auto& k : numberPadNames)
        if (code == k.code)
            return text + "numpad " + k.name;
    // A code no form fits is still kept as hexadecimal: 0xf00c becomes "#f00c", which the reader
    // turns back into the same code.
    return text + "#" + juce::String::toHexString(code);
}

namespace
{
struct ModifierName
{
    const char* name;
    int32_t flag;
};

const ModifierName modifierNames[] = {
    {"ctrl", TalvoKeys::ctrlModifier},  {"control", TalvoKeys::ctrlModifier},
    {"ctl", TalvoKeys::ctrlModifier},   {"shift", TalvoKeys::shiftModifier},
    {"shft", TalvoKeys::shiftModifier}, {"alt", TalvoKeys::altModifier},
    {"option", TalvoKeys::altModifier}, {"command", TalvoKeys::ctrlModifier},
    {"cmd", TalvoKeys::ctrlModifier},
};

// These codes are negative as int32_t, so keyPressDescription gives the empty text for them; their
// names are only read.
const KeyName mediaKeyNames[] = {
    {TalvoKeys::playKey, "play"},
    {TalvoKeys::stopKey, "stop"},
    {TalvoKeys::fastForwardKey, "fast forward"},
    {TalvoKeys::rewindKey, "rewind"},
};

// Gives 0 when the text names no number-pad key, which lets the caller try the next form. "numpad
// 5" gives numberPad0 + 5.
int32_t numberPadCode(const juce::String& description)
{
    if (!description.containsIgnoreCase("numpad "))
        return 0;
    const auto last = description.trimEnd().getLastCharacter();
    if (last >= '0' && last <= '9')
        return TalvoKeys::numberPad0 + (int32_t)(last - '0');
    // The test for a one-character name keeps the longer names from matching by their first
    // letter.
    for (const auto& k : numberPadNames)
        if (k.name[1] == 0 && last == (juce::juce_wchar)k.name[0])
            return k.code;
    if (description.endsWith("separator"))
        return TalvoKeys::numberPadSeparator;
    if (description.endsWith("delete"))
        return TalvoKeys::numberPadDelete;
    return 0;
}
} // namespace

TalvoKeyPress keyPressFromDescription(const juce::String& description)
{
    TalvoKeyPress key;
    // Several words for one modifier set the same flag, and "command" and "cmd" count as ctrl.
    // Whole words are needed, so "shift" inside a longer word adds nothing.
    for (const auto& m : modifierNames)
        if (description.containsWholeWordIgnoreCase(m.name))
            key.modifierFlags |= m.flag;

    // The first table entry found in the text wins, wherever its name stands in it.
    auto named = [&description](const auto& table) -> int32_t
    {
        for (const auto& k : table)
            if (description.containsWholeWordIgnoreCase(k.name))
                return k.code;
        return 0;
    };
    int32_t code = named(keyNames);
    // The tests compare with exactly 0 because a media key's code is negative and still counts as
    // found.
    if (code == 0)
        code = named(mediaKeyNames);
    if (code == 0)
        code = numberPadCode(description);
    // Without the '#' test "#f1" would be taken for F1 instead of code 0xf1. Whole-word matching
    // keeps "F12" from also counting as F1.
    if (code == 0 && !description.containsChar('#'))
        for (int i = 1; i <= 35; ++i)
            if (description.containsWholeWordIgnoreCase("f" + juce::String(i)))
                code = TalvoKeys::F1Key + i - 1; // the last one named wins, as in the framework
    if (code == 0)
    {
        // Without a '#' the substring is empty and the value 0, so the last character is used:
        // "ctrl + p" gives 'P', code 80. An empty description gives code 0.
        const int hex = description.fromFirstOccurrenceOf("#", false, false)
                            .retainCharacters("0123456789abcdefABCDEF")
                            .getHexValue32();
        code = hex > 0 ? hex : (int32_t)juce::CharacterFunctions::toUpperCase(description.getLastCharacter());
    }
    key.keyCode = code;
    return key;
}
