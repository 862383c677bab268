/*
 * Compares the program's key descriptions with JUCE's for a grid of key codes, modifier bits and
 * characters, then compares the constants behind them. Both sides of the first test get the same
 * three numbers, so a failure prints the combination that reads differently.
 */
#include "base/KeyPressText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// Trigger texts are built below the GUI module; they must read exactly as the
// framework describes the same key press.
TEST(TriggerKeyTextAgainstFramework, SameAsTheFrameworks)
{
    std::vector<int> codes;
    // Starts below zero so that negative and zero codes are compared too, and runs on past the
    // one-byte range.
    for (int code = -2; code < 0x200; ++code)
        codes.push_back(code);
    for (int low = 0; low < 0x100; ++low)
        codes.push_back(low | TalvoKeys::extended);
    for (const int code : {juce::KeyPress::playKey, juce::KeyPress::stopKey, juce::KeyPress::fastForwardKey,
                           juce::KeyPress::rewindKey, 0x7fffffff})
        codes.push_back(code);

    int checked = 0;
    for (const int code : codes)
        for (int modifiers = 0; modifiers < 16; ++modifiers)
            for (const int character : {0, (int)'/'})
            {
                const juce::KeyPress framework(code, juce::ModifierKeys(modifiers),
                                               (juce::juce_wchar)character);
                const TalvoKeyPress ours{code, modifiers, character};
                ASSERT_EQ(keyPressDescription(ours), framework.getTextDescription())
                    << code << ":" << modifiers << " '" << character << "'";
                ++checked;
            }
    // The lists hold 514 + 256 + 5 = 775 codes; times 16 modifier sets and 2 characters that is
    // 24800 comparisons.
    EXPECT_GT(checked, 10000);
}

TEST(TriggerKeyTextAgainstFramework, ConstantsAreTheFrameworks)
{
    EXPECT_EQ(TalvoKeys::F1Key, juce::KeyPress::F1Key);
    EXPECT_EQ(TalvoKeys::F35Key, juce::KeyPress::F35Key);
    EXPECT_EQ(TalvoKeys::deleteKey, juce::KeyPress::deleteKey);
    EXPECT_EQ(TalvoKeys::numberPad0, juce::KeyPress::numberPad0);
    EXPECT_EQ(TalvoKeys::numberPadDelete, juce::KeyPress::numberPadDelete);
    // JUCE's commandModifier is the ctrl bit except on Apple systems, where it is the command key.
    EXPECT_EQ(TalvoKeys::ctrlModifier, juce::ModifierKeys::commandModifier);
    EXPECT_EQ(TalvoKeys::shiftModifier, juce::ModifierKeys::shiftModifier);
    EXPECT_EQ(TalvoKeys::altModifier, juce::ModifierKeys::altModifier);
}
