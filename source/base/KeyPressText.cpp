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

    if (code >= TalvoKeys::F1Key && code <= TalvoKeys::F35Key)
        return text + "F" + juce::String(1 + code - TalvoKeys::F1Key);
    if (code >= TalvoKeys::numberPad0 && code <= TalvoKeys::numberPad0 + 9)
        return text + "numpad " + juce::String(code - TalvoKeys::numberPad0);
    if (code >= 33 && code < 176)
        return text +
               juce::String::charToString(juce::CharacterFunctions::toUpperCase((juce::juce_wchar)code));
    for (const auto& k : numberPadNames)
        if (code == k.code)
            return text + "numpad " + k.name;
    return text + "#" + juce::String::toHexString(code);
}
