#pragma once

#include "base/TalvoEvent.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// The framework's key codes and modifier flags on Linux (X11 key symbols), for the
// layers that keep key presses without the GUI module. A code with bit 28 set is a
// key without a character.
namespace TalvoKeys
{
constexpr int32_t extended = 0x10000000;

constexpr int32_t shiftModifier = 1;
constexpr int32_t ctrlModifier = 2; // also the command modifier
constexpr int32_t altModifier = 4;

constexpr int32_t spaceKey = 0x20;
constexpr int32_t returnKey = 0x0d;
constexpr int32_t escapeKey = 0x1b;
constexpr int32_t backspaceKey = 0x08;
constexpr int32_t tabKey = 0x09;
constexpr int32_t leftKey = 0x51 | extended;
constexpr int32_t rightKey = 0x53 | extended;
constexpr int32_t upKey = 0x52 | extended;
constexpr int32_t downKey = 0x54 | extended;
constexpr int32_t pageUpKey = 0x55 | extended;
constexpr int32_t pageDownKey = 0x56 | extended;
constexpr int32_t homeKey = 0x50 | extended;
constexpr int32_t endKey = 0x57 | extended;
constexpr int32_t insertKey = 0x63 | extended;
constexpr int32_t deleteKey = 0xff | extended;
constexpr int32_t F1Key = 0xbe | extended; // F1 to F35 follow one another
constexpr int32_t F35Key = 0xe0 | extended;
constexpr int32_t numberPad0 = 0xb0 | extended; // to numberPad9 = 0xb9
constexpr int32_t numberPadMultiply = 0xaa | extended;
constexpr int32_t numberPadAdd = 0xab | extended;
constexpr int32_t numberPadSeparator = 0xac | extended;
constexpr int32_t numberPadSubtract = 0xad | extended;
constexpr int32_t numberPadDecimalPoint = 0xae | extended;
constexpr int32_t numberPadDivide = 0xaf | extended;
constexpr int32_t numberPadEquals = 0xbd | extended;
constexpr int32_t numberPadDelete = 0x9f | extended;
constexpr int32_t playKey = (int32_t)0xffeeff00 | extended;
constexpr int32_t stopKey = (int32_t)0xffeeff01 | extended;
constexpr int32_t fastForwardKey = (int32_t)0xffeeff02 | extended;
constexpr int32_t rewindKey = (int32_t)0xffeeff03 | extended;
} // namespace TalvoKeys

// The framework's description of a key press ("ctrl + shift + F1", "A", "spacebar",
// "numpad 5"), as the trigger dialog and the key mappings show it. A key code of 0
// or below gives the empty text.
juce::String keyPressDescription(const TalvoKeyPress& key);

// Reads a key description back as the framework does ("ctrl + P", "escape", "F12",
// "numpad 5", "#f00c"): the modifier words anywhere, then a named key, a number-pad
// key, a function key, a hexadecimal code or else the last character in upper case.
// The text character is 0.
TalvoKeyPress keyPressFromDescription(const juce::String& description);
