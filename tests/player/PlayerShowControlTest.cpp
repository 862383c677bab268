#include "base/AppDescription.h"
#include "player/PlayerApp.h"
#include "player/PlayerRefusalBox.h"
#include "showcontrol/ShowControlGestures.h"
#include "showcontrol/ShowControlTestSupport.h"

#include <optional>

namespace
{
// Makes this process the player for one test.
struct AsPlayer
{
    explicit AsPlayer(bool player) { ProgramKind::setPlayer(player); }
    ~AsPlayer() { ProgramKind::setPlayer(false); }
};

juce::MouseEvent pressWith(juce::Component& c, juce::ModifierKeys mods, juce::Point<float> at)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                            juce::Time::getCurrentTime(), c.getLocalBounds().getCentre().toFloat(),
                            juce::Time::getCurrentTime(), 1, false);
}

class PlayerShowControlTest : public ShowControlShowTest
{
protected:
    void rightClick(juce::Component& c)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        c.mouseDown(pressWith(
            c, juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::popupMenuClickModifier, centre));
    }
};
} // namespace

TEST(PlayerGestures, ThePlayerLeavesOutWhatWouldChangeTheShow)
{
    for (const bool player : {false, true})
    {
        SCOPED_TRACE(player ? "player" : "main program");
        AsPlayer kind(player);
        EXPECT_EQ(ShowControlGestures::rightClickResetsFader(), !player);
        EXPECT_EQ(ShowControlGestures::tabsCanBeRenamed(), !player);
        EXPECT_EQ(ShowControlGestures::cellsCanBeMoved(), !player);
        EXPECT_EQ(ShowControlGestures::longPressActs(), !player);
        EXPECT_EQ(ShowControlGestures::closeButtonQuitsProgram(), player);
        EXPECT_EQ(getAppDescription(), player ? "ombra-player | build 1.9.4" : "Ombra | build 1.9.4");
    }
}

TEST_F(PlayerShowControlTest, TheShowPlayerWindowFillsTheScreenAndPlays)
{
    AsPlayer kind(true);
    cell(0, lookOf(1, 200), -1);
    auto& w = open();
    w.setFullScreen(true); // the test's size was set after the constructor made it full screen
    EXPECT_EQ(w.getName(), "Ombra Show Player");
    EXPECT_TRUE(w.isFullScreen());
    EXPECT_EQ(w.getMinimiseButton(), nullptr);
    EXPECT_NE(w.getMaximiseButton(), nullptr);
    EXPECT_NE(w.getCloseButton(), nullptr);

    click(button(0));
    EXPECT_EQ(out(0), 200);

    // The close button quits the player (which asks); it never asks to stop the show
    // and never closes the window by itself.
    w.closeButtonPressed();
    EXPECT_EQ(prompts.count(), 0u);
    EXPECT_EQ(out(0), 200);
}

TEST_F(PlayerShowControlTest, RightClicksAndPageTabsChangeNothingInThePlayer)
{
    const int look = lookOf(1, 200);
    cell(0, look, -1);
    cell(0, look, -1, false);
    for (const bool player : {false, true})
    {
        SCOPED_TRACE(player ? "player" : "main program");
        AsPlayer kind(player);
        prompts.clear();
        open();

        // A right-click on a bound fader: the main program takes it to 0.
        fader(0).setValue(255, juce::sendNotificationSync);
        rightClick(fader(0));
        EXPECT_EQ(fader(0).getValue(), player ? 255.0 : 0.0);

        // A pop-up click on a page tab: the main program asks for the page's name.
        prompts.queueAnswer(1);
        panel().getButtons().popupMenuClickOnTab(0, "1");
        panel().getFaders().popupMenuClickOnTab(0, "1");
        panel().getSnapshots().popupMenuClickOnTab(0, "1");
        EXPECT_EQ(prompts.count(), player ? 0u : 3u);

        delete window;
        window = nullptr;
    }
}

TEST(PlayerQuit, AsksEveryTimeWithTheWarning)
{
    ScriptedPrompts prompts(1); // "No"
    EXPECT_FALSE(PlayerApp::askToQuit());
    ASSERT_EQ(prompts.count(), 1u);
    const auto box = prompts.requests()[0];
    EXPECT_EQ(box.title, "About to exit Ombra!");
    EXPECT_EQ(box.text, "Do you really want to exit Ombra?\n\nThis may plunge your room into darkness!");
    EXPECT_EQ(box.icon, PromptRequest::Icon::warning);
    prompts.queueAnswer(0);
    EXPECT_TRUE(PlayerApp::askToQuit());
}

// The player's console is never seen: a text the grand master's box refuses is shown
// in a box that quotes it, once the field's editor has closed, and the level stays.
// The main program leaves it to the console line.
TEST_F(PlayerShowControlTest, ARefusedTypedTextIsShownInABox)
{
    AsPlayer kind(true);
    auto& w = open();
    auto& master = panel().getMasters().gmSlider;
    master.setValue(255.0, juce::sendNotificationSync);
    juce::Label* box = nullptr;
    for (auto* child : master.getChildren())
        if (auto* l = dynamic_cast<juce::Label*>(child))
            box = l;
    ASSERT_NE(box, nullptr);
    const auto type = [&](const juce::String& text)
    {
        box->showEditor();
        ASSERT_NE(box->getCurrentTextEditor(), nullptr);
        box->getCurrentTextEditor()->setText(text);
        box->getCurrentTextEditor()->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        pumpMessages(50);
    };
    for (const bool boxShown : {false, true})
    {
        SCOPED_TRACE(boxShown ? "with the player's box" : "without");
        std::optional<PlayerRefusalBox> refusals;
        if (boxShown)
            refusals.emplace();
        prompts.clear();
        type("abc");
        type("1e999");
        EXPECT_EQ(master.getValue(), 255.0);
        ASSERT_EQ(prompts.count(), boxShown ? 2u : 0u);
        if (boxShown)
        {
            EXPECT_TRUE(prompts.requests()[0].text.contains("Grand Master: \"abc\" is not a value"))
                << prompts.requests()[0].text;
            EXPECT_TRUE(prompts.requests()[1].text.contains("Grand Master: \"1e999\" is not a value"))
                << prompts.requests()[1].text;
        }
    }
    prompts.clear();
    type("40");
    EXPECT_EQ(master.getValue(), 102.0);
    EXPECT_EQ(prompts.count(), 0u);
    juce::ignoreUnused(w);
}
