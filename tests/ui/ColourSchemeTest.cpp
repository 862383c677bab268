#include "ui/ColourScheme.h"
#include "support/ShellTestSupport.h"
#include "ui/StoredSettings.h"
#include "ui/TalvoLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
juce::uint8 red(juce::uint32 c)
{
    return static_cast<juce::uint8>(c >> 16);
}
juce::uint8 blue(juce::uint32 c)
{
    return static_cast<juce::uint8>(c);
}

class ColourSchemeSettings : public ::testing::Test
{
protected:
    void SetUp() override { resetColourScheme(); }
    void TearDown() override { resetColourScheme(); }
    void setSetting(const char* key, const juce::String& value) { settingsProps().setValue(key, value); }
    TempShellHome home;
};
} // namespace

TEST(ColourScheme, DerivedShadesTable)
{
    struct Case
    {
        const char* what;
        juce::uint32 main;
        float contrast;
        juce::uint32 darker, darkest, lighter, lightest;
    };
    const Case cases[] = {
        {"contrast 1 keeps the colour, alpha forced", 0x80405060, 1.0f, 0xff405060, 0xff405060, 0xff405060,
         0xff405060},
        {"lighter of 0xc0 at 1.5 clamps to 255", 0xffc0c0c0, 1.5f, 0xff808080, 0xff555555, 0xffffffff,
         0xffffffff},
        {"black stays black", 0xff000000, 2.0f, 0xff000000, 0xff000000, 0xff000000, 0xff000000},
        {"pure red at 2.0 truncates", 0xffff0000, 2.0f, 0xff7f0000, 0xff3f0000, 0xffff0000, 0xffff0000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto d = deriveColours(c.main, c.contrast);
        EXPECT_EQ(d.darker, c.darker);
        EXPECT_EQ(d.darkest, c.darkest);
        EXPECT_EQ(d.lighter, c.lighter);
        EXPECT_EQ(d.lightest, c.lightest);
    }
}

TEST(ColourScheme, TextColourThresholdAndComplement)
{
    struct Case
    {
        juce::uint32 main;
        juce::uint32 text;
    };
    // An average of exactly 128 is not "greater than 128".
    for (const auto& c :
         {Case{0xff808080, 0xffffffff}, Case{0xff818181, 0xff000000}, Case{0xff444d5a, 0xffffffff},
          Case{0xff7f8081, 0xffffffff}, Case{0xffffff00, 0xff000000}})
    {
        const auto d = deriveColours(c.main, 1.5f);
        EXPECT_EQ(d.text, c.text) << std::hex << c.main;
        EXPECT_EQ(d.textInv, c.text == 0xffffffff ? 0xff000000u : 0xffffffffu);
    }

    // A light grey (lightness >= 0.7) reaches lightness 1: a white complement at any contrast.
    for (float contrast : {1.0f, 1.5f, 3.0f})
        EXPECT_EQ(deriveColours(0xffb3b3b3, contrast).complement, 0xffffffffu);

    // A mid grey gets hue 0.66, saturation 0.1: a pale blue, blue the largest channel.
    const auto grey = deriveColours(0xff808080, 1.5f).complement;
    EXPECT_GT(blue(grey), red(grey));

    // Single precision and truncation: the complement of pure red has blue 254.
    EXPECT_EQ(blue(deriveColours(0xffff0000, 2.0f).complement), 254);
}

TEST_F(ColourSchemeSettings, NoColourSettingKeepsStartingPaletteButReadsContrast)
{
    setSetting("guiContrast", "2.5");
    calculateColourScheme();
    EXPECT_FLOAT_EQ(screenContrast, 2.5f);
    EXPECT_EQ(mainColour.getARGB(), 0xff444d5au);
    EXPECT_EQ(darkerColour.getARGB(), 0xff3b414au);
    EXPECT_EQ(darkestColour.getARGB(), 0xff212e43u);
    EXPECT_EQ(lighterColour.getARGB(), 0xff7f8b9du);
    EXPECT_EQ(lightestColour.getARGB(), 0xff858e9du);
}

TEST_F(ColourSchemeSettings, SignedDecimalColourReplacesStartingPalette)
{
    // The preferences write the ARGB value as a signed 32-bit decimal.
    setSetting("guiColour", juce::String(static_cast<juce::int32>(0xff444d5au)));
    setSetting("guiContrast", "1.5");
    calculateColourScheme();
    EXPECT_EQ(mainColour.getARGB(), 0xff444d5au);
    // 0x44, 0x4d, 0x5a divided by 1.5 and truncated: 45, 51, 60.
    EXPECT_EQ(darkerColour.getARGB(), 0xff2d333cu);
    EXPECT_NE(darkerColour.getARGB(), 0xff3b414au);
    EXPECT_EQ(textColour.getARGB(), 0xffffffffu);
}

TEST_F(ColourSchemeSettings, UnreadableContrastKeepsPreviousValue)
{
    setSetting("guiContrast", "2.0");
    calculateColourScheme();
    for (const char* bad : {"abc", "0", "-3", "nan"})
    {
        setSetting("guiContrast", bad);
        calculateColourScheme();
        EXPECT_FLOAT_EQ(screenContrast, 2.0f) << bad;
    }
}

// A contrast far out of range is held where every shade is already black or white,
// before its square overflows: the shades come out as the unbounded arithmetic gives
// them, never from a NaN.
TEST_F(ColourSchemeSettings, ExtremeContrastIsHeld)
{
    struct Case
    {
        const char* stored;
        float held;
        juce::uint32 darker, darkest, lighter, lightest;
    };
    // Red 0x80 and no green or blue: divided by a huge contrast it truncates to 0, times
    // it clamps to 255; 0 stays 0 either way.
    const Case cases[] = {
        {"1e30", 1000.0f, 0xff000000, 0xff000000, 0xffff0000, 0xffff0000},
        {"1e-30", 0.001f, 0xffff0000, 0xffff0000, 0xff000000, 0xff000000},
        {"1000000", 1000.0f, 0xff000000, 0xff000000, 0xffff0000, 0xffff0000},
    };
    setSetting("guiColour", juce::String(static_cast<juce::int32>(0xff800000u)));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        setSetting("guiContrast", c.stored);
        calculateColourScheme();
        EXPECT_FLOAT_EQ(screenContrast, c.held);
        EXPECT_EQ(darkerColour.getARGB(), c.darker);
        EXPECT_EQ(darkestColour.getARGB(), c.darkest);
        EXPECT_EQ(lighterColour.getARGB(), c.lighter);
        EXPECT_EQ(lightestColour.getARGB(), c.lightest);
    }
}

TEST_F(ColourSchemeSettings, LookAndFeelTakesItsColourTableFromTheScheme)
{
    // Worked by hand from the derivation for 0xffc08040 (192, 128, 64) at contrast
    // 1.5: divided by 1.5 -> 128, 85, 42; by 2.25 -> 85, 56, 28; times 1.5 -> 255
    // (clamped), 192, 96; times 2.25 -> 255, 255, 144; the average 128 is not above
    // 128, so white text. Complement: H = 1/12, S = 128/254, L = 128/255, shifted to
    // H' = 0.74333, S' = 0.60394, L' = 0.80196; q = 0.92156, p = 0.68236 give red
    // 202.06, green 174.00 and blue 234.998, truncated.
    const juce::uint32 main = 0xffc08040, darker = 0xff80552a, darkest = 0xff55381c, lighter = 0xffffc060,
                       lightest = 0xffffff90, complement = 0xffcaaeea, text = 0xffffffff;
    const std::pair<int, juce::uint32> expected[] = {
        {juce::TextButton::buttonColourId, darkest},
        {juce::TextButton::textColourOffId, text},
        {juce::TextButton::textColourOnId, text},
        {juce::TextButton::buttonOnColourId, complement},
        {juce::AlertWindow::backgroundColourId, darker},
        {juce::AlertWindow::textColourId, text},
        {juce::AlertWindow::outlineColourId, darkest},
        {juce::Slider::textBoxBackgroundColourId, darkest},
        {juce::Slider::backgroundColourId, darkest},
        {juce::Slider::thumbColourId, lighter},
        {juce::Slider::textBoxTextColourId, text},
        {juce::Slider::textBoxOutlineColourId, 0x00000000},
        {juce::Label::textColourId, text},
        {juce::CaretComponent::caretColourId, text},
        {juce::TextEditor::backgroundColourId, darkest},
        {juce::TextEditor::textColourId, text},
        {juce::TextEditor::highlightColourId, 0x80808080},
        {juce::TextEditor::highlightedTextColourId, text},
        {juce::TextEditor::focusedOutlineColourId, lightest},
        {juce::ToggleButton::textColourId, text},
        {juce::ComboBox::backgroundColourId, darkest},
        {juce::ComboBox::textColourId, text},
        {juce::ComboBox::outlineColourId, darkest},
        {juce::ComboBox::buttonColourId, darkest},
        {juce::ComboBox::arrowColourId, lightest},
        {juce::ScrollBar::thumbColourId, lightest},
        {juce::ColourSelector::backgroundColourId, main},
        {juce::TabbedComponent::backgroundColourId, main},
        {juce::Toolbar::backgroundColourId, main},
        {juce::Toolbar::labelTextColourId, text},
        {juce::TreeView::backgroundColourId, main},
        {juce::TreeView::linesColourId, text},
        {juce::ListBox::outlineColourId, lightest},
        {juce::ListBox::backgroundColourId, main},
    };
    setSetting("guiColour", juce::String(static_cast<juce::int32>(main)));
    loadLookAndFeel();
    ASSERT_NE(lf, nullptr);
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), lf);
    for (const auto& [id, colour] : expected)
        EXPECT_EQ(lf->findColour(id).getARGB(), colour) << std::hex << id;

    // Another colour and contrast: 0xff30a0e0 (48, 160, 224) at 2.0 averages 144, so
    // black text; halved 24, 80, 112; doubled 96, 255, 255; complement H' = 0.22061,
    // S' = 0.83950, L' = 0.83333 -> 225, 248, 176.
    setSetting("guiColour", juce::String(static_cast<juce::int32>(0xff30a0e0u)));
    setSetting("guiContrast", "2.0");
    loadLookAndFeel(); // replaces the instance, the default follows
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), lf);
    const std::pair<int, juce::uint32> second[] = {
        {juce::AlertWindow::backgroundColourId, 0xff185070}, {juce::TextButton::buttonColourId, 0xff0c2838},
        {juce::Slider::thumbColourId, 0xff60ffff},           {juce::ComboBox::arrowColourId, 0xffc0ffff},
        {juce::TextButton::buttonOnColourId, 0xffe1f8b0},    {juce::Label::textColourId, 0xff000000},
    };
    for (const auto& [id, colour] : second)
        EXPECT_EQ(lf->findColour(id).getARGB(), colour) << std::hex << id;
    deleteLookAndFeel();
    EXPECT_EQ(lf, nullptr);
}
