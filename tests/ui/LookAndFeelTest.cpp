#include "app/TalvoProApp.h"
#include "ui/ColourScheme.h"
#include "ui/TalvoLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
juce::Colour centrePixelOfButton(TalvoLookAndFeel& laf, juce::TextButton& button, juce::Colour colour,
                                 bool isDown)
{
    juce::Image image(juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g(image);
    laf.drawButtonBackground(g, button, colour, false, isDown);
    return image.getPixelAt(button.getWidth() / 2, 3);
}
} // namespace

TEST(TalvoLookAndFeel, ButtonBackgroundStates)
{
    TalvoLookAndFeel laf;
    juce::TextButton button("b");
    button.setSize(80, 30);
    const auto colour = juce::Colour(0xff406080);

    const auto normal = centrePixelOfButton(laf, button, colour, false);
    EXPECT_EQ(normal.getAlpha(), 0xff);

    // Pressed brightens; pressed while toggled on does not.
    const auto pressed = centrePixelOfButton(laf, button, colour, true);
    EXPECT_GT(pressed.getBrightness(), normal.getBrightness());
    button.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(centrePixelOfButton(laf, button, colour, true), normal);

    // Disabled: the gradient is drawn at alpha 0x33 (over the faint drop shadow).
    button.setEnabled(false);
    const auto alpha = centrePixelOfButton(laf, button, colour, false).getAlpha();
    EXPECT_GE(alpha, 0x33);
    EXPECT_LT(alpha, 0x55);
}

TEST(TalvoLookAndFeel, FontsUseTheSchemeSizes)
{
    TalvoLookAndFeel laf;
    ShowControlLookAndFeel showControl;
    juce::TextButton button;
    juce::Label label;
    EXPECT_FLOAT_EQ(laf.getTextButtonFont(button, 30).getHeight(), defFontSz);
    EXPECT_TRUE(laf.getLabelFont(label).isBold());
    EXPECT_FLOAT_EQ(showControl.getTextButtonFont(button, 30).getHeight(), showControlFontSz);
    EXPECT_FLOAT_EQ(showControl.getLabelFont(label).getHeight(), defFontSz);
    const auto name = laf.getPopupMenuFont().getTypefaceName();
    EXPECT_TRUE(name == "Arial" || name == "Liberation Sans") << name;
}

TEST(Splash, DescriptionDrawnOnTheShippedImage)
{
    const auto shipped = juce::File(OMBRA_SOURCE_DIR).getChildFile("data/splash.png");
    const auto original = juce::ImageFileFormat::loadFrom(shipped);
    const auto splash = AppShell::makeSplashImage(shipped);
    ASSERT_TRUE(splash.isValid());
    EXPECT_EQ(splash.getBounds(), original.getBounds());
    // Black text in the top-left corner of the light image.
    bool dark = false;
    for (int x = 10; x < 120 && !dark; ++x)
        for (int y = 10; y < 24 && !dark; ++y)
            dark = splash.getPixelAt(x, y).getBrightness() < 0.3f;
    EXPECT_TRUE(dark);
    EXPECT_EQ(getAppDescription(), "Ombra | build 1.9.4");
    EXPECT_FALSE(AppShell::makeSplashImage(shipped.getSiblingFile("missing.png")).isValid());
}
