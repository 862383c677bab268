#include "windows/PlanPicture.h"

#include <gtest/gtest.h>

namespace
{
IconLook::Pie pie(int reach, float from, float to, juce::uint32 argb)
{
    return {true, reach, from, to, juce::Colour(argb)};
}

IconLook icon(int x, int y, float zoom, juce::Colour fill)
{
    IconLook look;
    look.x = x;
    look.y = y;
    look.width = look.height = 35;
    look.zoom = zoom;
    look.fill = fill;
    return look;
}

// A lit par whose beam crosses the wash beside it, the wash with its pan wedge
// and dot, and a dim dimmer whose wide beam crosses both bodies the other way.
std::vector<IconLook> smallRig(float zoom, juce::uint8 level)
{
    auto par = icon(40, 60, zoom, juce::Colour(0xffff6400).withBrightness(level / 255.0f));
    par.beam =
        pie(70, 1.31f, 1.83f, juce::Colour(0xffff6400).withAlpha((juce::uint8)(0.75 * level)).getARGB());
    auto wash = icon(110, 60, zoom, juce::Colour(0xff20c0ff));
    wash.wedge = pie(64, -2.1f, -1.3f, 0xc020c0ff);
    wash.beam = pie(120, 2.6f, 3.4f, 0xbf20c0ff);
    wash.dot = true;
    wash.pan = 200;
    wash.tilt = 60;
    auto dimmer = icon(180, 60, zoom, juce::Colour(0xffb4b4b4).withBrightness(level / 300.0f));
    dimmer.beam = pie(70, 3.5f, 6.0f, juce::Colour(0xffffffff).withAlpha(level).getARGB());
    auto dark = icon(250, 100, zoom, juce::Colour(0xff404060));
    return {par, wash, dimmer, dark};
}

struct Worst
{
    int channel = 0;
    juce::Point<int> at;
    int overThree = 0; // pixels with a channel more than 3 off
};

// The largest difference of any premultiplied channel between two ARGB images.
Worst worstDifference(const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    Worst worst;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto* p = reinterpret_cast<const juce::PixelARGB*>(da.getPixelPointer(x, y));
            const auto* q = reinterpret_cast<const juce::PixelARGB*>(db.getPixelPointer(x, y));
            const int d =
                juce::jmax(std::abs(p->getAlpha() - q->getAlpha()), std::abs(p->getRed() - q->getRed()),
                           std::abs(p->getGreen() - q->getGreen()), std::abs(p->getBlue() - q->getBlue()));
            if (d > worst.channel)
                worst.channel = d, worst.at = {x, y};
            worst.overThree += d > 3 ? 1 : 0;
        }
    return worst;
}
} // namespace

// The plan's kept picture draws beams, wedges and bodies its own way (through kept
// masks) and lays the overlay on where it covers; it must look as the icons and
// overlay drawn directly with gradients, paths and images do, first drawn and when
// redrawn over the kept picture with other colours.
TEST(PlanPicture, KeptPictureMatchesTheDirectDrawing)
{
    juce::Image composite(juce::Image::RGB, 420, 300, true);
    {
        juce::Graphics g(composite);
        g.setGradientFill(
            juce::ColourGradient(juce::Colours::darkblue, 0, 0, juce::Colours::orange, 420, 300, false));
        g.fillAll();
    }
    // Outlines and labels on top, as the plan's overlay has them.
    juce::Image overlay(juce::Image::ARGB, 420, 300, true);
    {
        juce::Graphics g(overlay);
        g.setColour(juce::Colour(0xff101018));
        for (int x = 40; x < 320; x += 70)
            g.drawRoundedRectangle((float)x, 60.0f, 35.0f, 35.0f, 5.0f, 1.0f);
        g.setColour(juce::Colour(0xc0f0f0f0));
        g.setFont(12.0f);
        g.drawText("Device 1  Device 2  Device 3", 20, 100, 300, 14, juce::Justification::centred);
    }
    struct Case
    {
        const char* what;
        float zoom;
        juce::Colour ground;
        bool withComposite;
    };
    const Case cases[] = {
        {"on a plain ground", 1.0f, juce::Colour(0xff2a2a30), false},
        {"zoomed in", 1.5f, juce::Colour(0xff2a2a30), false},
        {"zoomed out, square bodies", 0.5f, juce::Colour(0xff2a2a30), false},
        {"on black", 0.7f, juce::Colours::black, false},
        {"on a translucent ground", 1.0f, juce::Colour(0x80406080), false},
        {"on a background picture", 1.0f, juce::Colour(0xff2a2a30), true},
    };
    const juce::Rectangle<int> plan(420, 300);
    for (const auto& c : cases)
    {
        PlanPicture picture;
        for (juce::uint8 level : {(juce::uint8)255, (juce::uint8)90})
        {
            SCOPED_TRACE(juce::String(c.what) + ", level " + juce::String(level));
            const auto looks = smallRig(c.zoom, level);
            const juce::Image noComposite;
            const auto& ground = c.withComposite ? composite : noComposite;
            juce::Image kept(juce::Image::ARGB, plan.getWidth(), plan.getHeight(), true);
            {
                juce::Graphics g(kept);
                picture.paint(g, plan, ground, c.ground, looks, overlay);
            }
            juce::Image direct(juce::Image::ARGB, plan.getWidth(), plan.getHeight(), true);
            {
                juce::Graphics g(direct);
                if (ground.isValid())
                    g.drawImageAt(ground, 0, 0);
                else
                    g.fillAll(c.ground);
                for (const auto& look : looks)
                    look.paint(g);
                g.drawImageAt(overlay, 0, 0);
            }
            const auto worst = worstDifference(kept, direct);
            // JUCE's rasteriser is not quite the same at every whole-pixel place: a
            // path drawn once into a mask at the origin may cover a few edge pixels
            // a few steps more or less than where the direct drawing puts it.
            EXPECT_LE(worst.channel, 16) << "at " << worst.at.toString();
            EXPECT_LE(worst.overThree, 12) << "at " << worst.at.toString();
        }
    }
}
