/*
 * Puts a plain component in place of the help window's web view to record the address asked for,
 * then clicks the button and checks address, file and window width.
 */
#include "showcontrol/ShowControlTestSupport.h"

#include "base/AppPaths.h"
#include "ui/HtmlHelpWindow.h"
#include "ui/SnapWindow.h"

// The "?" of the master strip opens the show-control page, one the program ships, in a
// help window over the show-control window.
TEST_F(ShowControlShowTest, TheHelpButtonOpensTheShowControlPage)
{
    juce::StringArray addresses;
    HtmlHelpWindow::setWebViewFactory(
        [&](const juce::String& address, juce::String&) -> std::unique_ptr<juce::Component>
        {
            addresses.add(address);
            return std::make_unique<juce::Component>("fake web view");
        });
    open();
    window->setVisible(true);

    panel().getMasters().helpButton.triggerClick();
    // triggerClick() only posts a message; the click is handled while this loop runs.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    // The lambda refers to the local addresses, so it is replaced before a failing ASSERT can
    // leave the test.
    HtmlHelpWindow::setWebViewFactory(nullptr);

    ASSERT_EQ(addresses.size(), 1);
    EXPECT_EQ(addresses[0], "File://" + HtmlHelpWindow::helpFolder().getFullPathName() + "/ScHelp.html");
    EXPECT_TRUE(AppPaths::shippedDataFolder().getChildFile("Help/ScHelp.html").existsAsFile());
    // Counting down keeps the lower indexes valid if a deleted window leaves snapWindows.
    for (int i = snapWindows.size(); --i >= 0;)
        if (auto* help = dynamic_cast<HtmlHelpWindow*>(snapWindows[i]))
        {
            EXPECT_EQ(help->getWidth(), 600);
            delete help;
        }
}
