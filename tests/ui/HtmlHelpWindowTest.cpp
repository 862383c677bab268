#include "ui/HtmlHelpWindow.h"
#include "base/TermMsg.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Points the support folder at a temp dir and records browser starts.
class HtmlHelpWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* old = std::getenv("OMBRA_SUPPORT_DIR");
        oldSupport = old != nullptr ? juce::String(old) : juce::String();
        hadSupport = old != nullptr;
        setenv("OMBRA_SUPPORT_DIR", support.getFile().getFullPathName().toRawUTF8(), 1);
        HtmlHelpWindow::setLauncher(
            [this](const juce::String& a)
            {
                launched.add(a);
                return true;
            });
        takePendingConsoleText();
    }
    void TearDown() override
    {
        HtmlHelpWindow::setLauncher(nullptr);
        if (hadSupport)
            setenv("OMBRA_SUPPORT_DIR", oldSupport.toRawUTF8(), 1);
        else
            unsetenv("OMBRA_SUPPORT_DIR");
    }

    TempFolder support;
    juce::String oldSupport;
    bool hadSupport = false;
    juce::StringArray launched;
};
} // namespace

TEST(HtmlHelpWindow, Addresses)
{
    const juce::File folder("/tmp/sup port/Help");
    struct Case
    {
        const char* page;
        const char* address;
    };
    const Case cases[] = {
        {"ClHelp.html", "file:///tmp/sup%20port/Help/ClHelp.html"},
        {"My Page.html", "file:///tmp/sup%20port/Help/My%20Page.html"},
        {"https://example.org/a b.html", "https://example.org/a%20b.html"},
        {"see http here", "see%20http%20here"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlHelpWindow::addressFor(c.page, folder), c.address) << c.page;
}

TEST_F(HtmlHelpWindowTest, MissingPageIsAConsoleErrorAndNoBrowser)
{
    juce::Component button;
    EXPECT_FALSE(HtmlHelpWindow::show(&button, "ClHelp.html", 600, 350, "Help"));
    EXPECT_TRUE(launched.isEmpty());
    const auto console = takePendingConsoleText();
    EXPECT_TRUE(console.startsWith("Error: [Help]")) << console;
    EXPECT_TRUE(console.contains(support.getFile().getChildFile("Help/ClHelp.html").getFullPathName()));
}

TEST_F(HtmlHelpWindowTest, ExistingPageOpensEveryTime)
{
    const auto page = support.getFile().getChildFile("Help/My Page.html");
    ASSERT_TRUE(page.create());
    EXPECT_TRUE(HtmlHelpWindow::show(nullptr, "My Page.html"));
    EXPECT_TRUE(HtmlHelpWindow::show(nullptr, "My Page.html"));
    ASSERT_EQ(launched.size(), 2);
    EXPECT_EQ(launched[0], "file://" + page.getFullPathName().replace(" ", "%20"));
    EXPECT_TRUE(takePendingConsoleText().isEmpty());

    EXPECT_TRUE(HtmlHelpWindow::show(nullptr, "http://127.0.0.1/x.html"));
    EXPECT_EQ(launched[2], "http://127.0.0.1/x.html");
}
