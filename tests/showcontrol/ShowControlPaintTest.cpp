#include "showcontrol/ShowControlTestSupport.h"

#include "ui/TalvoLookAndFeel.h"

// Event cells paint without a clip of their own (the grid is thousands of them), so
// nothing they draw may fall outside their bounds: not the shadow of the background,
// not the momentary disc, not the edit-mode mark, under the window's look or another.
TEST_F(ShowControlShowTest, EventCellsPaintNothingOutsideTheirBounds)
{
    const int flash = cell(0, lookOf(1, 200), -1);
    ShowControlModel(flash).setIntField("Momentary", 1);
    ShowControlModel(flash).addTrigger(1, "65:0");
    cell(1, lookOf(2, 90), -1);
    open();
    button(0).setToggleState(true, juce::dontSendNotification);
    panel().setEditMode(true);
    button(1).selected = true;

    ShowControlLookAndFeel showControlLook;
    TalvoLookAndFeel plainLook;
    const auto outside = juce::Colours::magenta;
    for (auto* look :
         {static_cast<juce::LookAndFeel*>(&showControlLook), static_cast<juce::LookAndFeel*>(&plainLook)})
    {
        window->setLookAndFeel(look);
        for (int index : {0, 1, 2}) // lit momentary, marked, empty
        {
            SCOPED_TRACE((look == &plainLook ? "plain look, cell " : "show-control look, cell ") +
                         juce::String(index));
            auto& c = button(index);
            ASSERT_GT(c.getWidth(), 0);
            const int margin = 6;
            juce::Image image(juce::Image::ARGB, c.getWidth() + 2 * margin, c.getHeight() + 2 * margin, true);
            {
                juce::Graphics g(image);
                g.fillAll(outside);
                g.setOrigin(margin, margin);
                c.paintEntireComponent(g, true);
            }
            const juce::Rectangle<int> inside(margin, margin, c.getWidth(), c.getHeight());
            int strayPixels = 0, paintedPixels = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    const bool same = image.getPixelAt(x, y) == outside;
                    if (inside.contains(x, y))
                        paintedPixels += same ? 0 : 1;
                    else
                        strayPixels += same ? 0 : 1;
                }
            EXPECT_EQ(strayPixels, 0);
            EXPECT_GT(paintedPixels, c.getWidth() * c.getHeight() / 2);
        }
    }
    window->setLookAndFeel(nullptr);
}

// A cell keeps its colours between repaints; a colour set anew (a radio group, the
// scheme, a drop target's mark) shows at the next one.
TEST_F(ShowControlShowTest, AnEventCellShowsAColourSetSinceItsLastRepaint)
{
    cell(0, lookOf(1, 200), -1);
    open();
    ShowControlLookAndFeel showControlLook;
    window->setLookAndFeel(&showControlLook);
    auto& c = button(0);
    auto centre = [&]
    {
        juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g(image);
        c.paintEntireComponent(g, true);
        return image.getPixelAt(c.getWidth() / 2, 3);
    };
    const auto before = centre();
    c.setColour(juce::TextButton::buttonColourId, juce::Colours::red);
    const auto red = centre();
    EXPECT_GT(red.getRed(), 0xc0) << "was " << before.toDisplayString(true);
    EXPECT_LT(red.getGreen(), 0x40);
    c.setColour(juce::TextButton::buttonOnColourId, juce::Colours::blue);
    c.setToggleState(true, juce::dontSendNotification);
    EXPECT_GT(centre().getBlue(), 0xc0);
    window->setLookAndFeel(nullptr);
}
