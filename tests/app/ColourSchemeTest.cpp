/*
 * Checks how the shades, the text colours and the complement follow from one main colour and a
 * contrast, and how stored settings reach the global palette and the look and feel. The plain
 * tests call deriveColours directly and touch no settings. The fixture tests write settings, run
 * calculateColourScheme or loadLookAndFeel, and then read the global colours. Those globals are
 * shared between tests, so the fixture resets them around every test.
 */
#include "app/ColourScheme.h"
#include "ShellTestSupport.h"
#include "app/StoredSettings.h"
#include "app/TalvoLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// The cast drops the alpha left above the red byte: 0xff405060 shifted is 0xff40, and 0x40
// remains.
juce::uint8 red(juce::uint32 c)
{
    return static_cast<juce::uint8>(c >> 16);
}
juce::uint8 blue(juce::uint32 c)
{
    return static_cast<juce::uint8>(c);
}

// The temporary home is a member, so it exists before SetUp and until after TearDown; both resets
// run while it is in place.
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
    // Darker shades fit dividing each channel by the contrast, once and then twice: 0xc0 is 192,
    // 192 / 1.5 = 128 (0x80), 128 / 1.5 = 85.3, cut to 0x55. Lighter multiplies: 192 * 1.5 = 288,
    // held at 255.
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
    // 0xff7f8081 has unequal channels but averages (127 + 128 + 129) / 3 = 128, so it still gets
    // white text. Yellow averages 510 / 3 = 170 and gets black.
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

// The contrast is stored but no shade is derived from it: 0x44 / 2.5 would give about 0x1b, while
// the darker red stays 0x3b.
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

// The stored colour equals the starting main colour, written as -12300966, so mainColour alone
// cannot show that the setting was used. The darker shade can: it must match the derived one and
// differ from the starting palette's.
TEST_F(ColourSchemeSettings, SignedDecimalColourReplacesStartingPalette)
{
    // The preferences write the ARGB value as a signed 32-bit decimal.
    setSetting("guiColour", juce::String(static_cast<juce::int32>(0xff444d5au)));
    setSetting("guiContrast", "1.5");
    calculateColourScheme();
    EXPECT_EQ(mainColour.getARGB(), 0xff444d5au);
    EXPECT_EQ(darkerColour.getARGB(), deriveColours(0xff444d5a, 1.5f).darker);
    EXPECT_NE(darkerColour.getARGB(), 0xff3b414au);
    EXPECT_EQ(textColour.getARGB(), 0xffffffffu);
}

TEST_F(ColourSchemeSettings, UnreadableContrastKeepsPreviousValue)
{
    // A valid value goes in first. The loop never restores it, so each bad text has to leave 2.0
    // standing for the next one.
    setSetting("guiContrast", "2.0");
    calculateColourScheme();
    for (const char* bad : {"abc", "0", "-3", "nan"})
    {
        setSetting("guiContrast", bad);
        calculateColourScheme();
        EXPECT_FLOAT_EQ(screenContrast, 2.0f) << bad;
    }
}

TEST_F(ColourSchemeSettings, LookAndFeelTakesItsColourTableFromTheScheme)
{
    setSetting("guiColour", juce::String(static_cast<juce::int32>(0xffc08040u)));
    loadLookAndFeel();
    ASSERT_NE(lf, nullptr);
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), lf);
    const auto table = TalvoLookAndFeel::schemeColourTable();
    // The size is pinned because the loop below would also pass with entries missing from the
    // table.
    EXPECT_EQ(table.size(), 34u);
    for (const auto& [id, colour] : table)
        EXPECT_EQ(lf->findColour(id), colour) << std::hex << id;
    EXPECT_EQ(lf->findColour(juce::TextButton::buttonOnColourId), complementColour);
    EXPECT_EQ(lf->findColour(juce::Slider::textBoxOutlineColourId).getARGB(), 0u);

    auto* first = lf;
    loadLookAndFeel(); // replaces the instance, the default follows
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), lf);
    (void)first;
    deleteLookAndFeel();
    EXPECT_EQ(lf, nullptr);
}
