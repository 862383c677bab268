#include "app/TalvoProApp.h"
#include "support/TestPaths.h"
#include "ui/ColourScheme.h"
#include "ui/TalvoLookAndFeel.h"

#include "support/FifoWatch.h"
#include "support/TestSupport.h"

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
    const auto shipped = juce::File(TestPaths::sourceFolder).getChildFile("data/splash.png");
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

// A splash file that is a fifo would hold the start for good: it is not opened, and
// the program starts without a splash.
TEST(Splash, AFifoIsNotOpened)
{
    TempFolder folder;
    FifoWatch fifo(folder.getFile().getChildFile("splash.png"));
    ASSERT_TRUE(fifo.made);
    EXPECT_FALSE(AppShell::makeSplashImage(fifo.fifo).isValid());
    EXPECT_FALSE(fifo.openedForReading);
}

// The Show Control look draws button backgrounds and labels from kept pictures, and
// a grid cell whole from one. Run through one look in turn, every case must still
// look as the direct drawing does: a picture reused for a case it does not fit (a
// state the key misses) shows here. A whole cell is drawn without a clip and must
// stay inside its bounds; on a display scaled by a whole number its picture has the
// physical size, at any other scale the cell is drawn directly.
TEST(ShowControlLookAndFeel, KeptCellPicturesMatchTheDirectDrawing)
{
    ShowControlLookAndFeel look;
    juce::TextButton button;
    struct Case
    {
        const char* what;
        juce::Colour colour;
        bool down, toggled, enabled;
        const char* text;
        int width, height;
        bool marked;
    };
    const Case cases[] = {
        {"an empty cell", darkestColour, false, false, false, "", 36, 19, false},
        {"a bound cell", darkestColour, false, false, true, "A:0 Wash", 36, 19, false},
        {"the same cell marked", darkestColour, false, false, true, "A:0 Wash", 36, 19, true},
        {"the same cell pressed", darkestColour, true, false, true, "A:0 Wash", 36, 19, false},
        {"lit", lightestColour, false, true, true, "A:0 Wash", 36, 19, false},
        {"lit and pressed", lightestColour, true, true, true, "A:0 Wash", 36, 19, false},
        {"another name", darkestColour, false, false, true, "B:0 Front light", 36, 19, false},
        {"a radio group", juce::Colour(0x33ff4000), false, false, true, "C:1 Red", 36, 19, false},
        {"a lit radio group", juce::Colour(0xccff4000), false, true, true, "C:1 Red", 36, 19, false},
        {"a lit radio group with white text", juce::Colour(0xccff4000), false, true, true, "C:1 Red", 36, 19,
         false},
        {"disabled with text", darkestColour, false, false, false, "D:0 Spare", 36, 19, false},
        {"a larger cell", darkestColour, false, false, true, "A:0 Wash", 120, 60, false},
        {"a larger cell marked", darkestColour, false, false, true, "A:0 Wash", 120, 60, true},
    };
    // A mark in the corner, half outside the cell: drawn only when the case says so.
    bool marked = false;
    auto mark = [&](juce::Graphics& g)
    {
        if (!marked)
            return;
        g.setColour(juce::Colour(0x80000000));
        g.fillEllipse(-8.0f, (float)button.getHeight() - 8.0f, 16.0f, 16.0f);
    };
    enum class Way
    {
        direct,
        keptParts,
        keptWhole
    };
    auto draw = [&](Way way, float scale)
    {
        const int w = button.getWidth() + 20, h = button.getHeight() + 20;
        juce::Image image(juce::Image::ARGB, juce::roundToInt(w * scale), juce::roundToInt(h * scale), true);
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        g.fillAll(darkerColour);
        g.setOrigin(10, 10);
        const auto colour = button.findColour(button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                                      : juce::TextButton::buttonColourId);
        const bool down = button.getState() == juce::Button::buttonDown;
        if (way == Way::keptWhole)
        {
            const auto text = button.findColour(button.getToggleState() ? juce::TextButton::textColourOnId
                                                                        : juce::TextButton::textColourOffId);
            look.drawCell(g, button, colour, text, false, down, marked ? 1 : 0, mark);
            return image;
        }
        g.reduceClipRegion(button.getLocalBounds());
        if (way == Way::keptParts)
        {
            look.drawButtonBackground(g, button, colour, false, down);
            look.drawButtonText(g, button, false, down);
        }
        else
        {
            look.TalvoLookAndFeel::drawButtonBackground(g, button, colour, false, down);
            look.TalvoLookAndFeel::drawButtonText(g, button, false, down);
            mark(g);
        }
        return image;
    };
    // A kept picture is blended once where the direct drawing blends each stroke:
    // the rounding may differ by a step or two of 255, no more.
    auto worstDifference = [&](Way way, float scale)
    {
        const auto kept = draw(way, scale), direct = draw(Way::direct, scale);
        int worst = 0;
        for (int y = 0; y < kept.getHeight(); ++y)
            for (int x = 0; x < kept.getWidth(); ++x)
            {
                const auto a = kept.getPixelAt(x, y), b = direct.getPixelAt(x, y);
                worst =
                    juce::jmax(worst, std::abs(a.getRed() - b.getRed()),
                               std::abs(a.getGreen() - b.getGreen()), std::abs(a.getBlue() - b.getBlue()));
                worst = juce::jmax(worst, std::abs(a.getAlpha() - b.getAlpha()));
            }
        return worst;
    };
    for (const float scale : {1.0f, 2.0f, 1.5f})
        for (int round = 0; round < 2; ++round) // drawn, then from the kept pictures
            for (const auto& c : cases)
            {
                SCOPED_TRACE(juce::String(c.what) + (round == 0 ? ", first drawing" : ", kept picture") +
                             ", scale " + juce::String(scale));
                button.setSize(c.width, c.height);
                button.setButtonText(c.text);
                button.setColour(juce::TextButton::buttonColourId, c.colour);
                button.setColour(juce::TextButton::buttonOnColourId, c.colour);
                button.setColour(juce::TextButton::textColourOnId,
                                 juce::String(c.what).contains("white") ? juce::Colours::white : textColour);
                button.setToggleState(c.toggled, juce::dontSendNotification);
                button.setEnabled(c.enabled);
                button.setState(c.down ? juce::Button::buttonDown : juce::Button::buttonNormal);
                marked = c.marked;
                if (scale == 1.0f && !c.marked)
                    EXPECT_LE(worstDifference(Way::keptParts, scale), 2) << "background and label";
                EXPECT_LE(worstDifference(Way::keptWhole, scale), 2) << "the whole cell";
            }
    EXPECT_GT(look.getPictures().size(), 0u);

    // A new colour scheme while the window stays open: the outline follows it.
    marked = false;
    const auto savedDarkest = darkestColour;
    darkestColour = juce::Colour(0xff4080c0);
    EXPECT_LE(worstDifference(Way::keptParts, 1.0f), 2) << "the outline of the former scheme";
    EXPECT_LE(worstDifference(Way::keptWhole, 1.0f), 2) << "the outline of the former scheme";
    darkestColour = savedDarkest;

    // A new font size from the preferences: the labels follow it.
    const auto savedSize = showControlFontSz;
    showControlFontSz = savedSize + 6.0f;
    EXPECT_LE(worstDifference(Way::keptParts, 1.0f), 2) << "labels of the former size";
    EXPECT_LE(worstDifference(Way::keptWhole, 1.0f), 2) << "labels of the former size";
    showControlFontSz = savedSize;
}
