#include "app/AppCommands.h"
#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/ShowFileCommands.h"
#include "app/TalvoProApp.h"
#include "app/WindowPointers.h"
#include "commandline/CliPanel.h"
#include "database/ShowSchema.h"
#include "support/ButtonTextFits.h"
#include "support/ScriptedPrompts.h"
#include "support/ShellTestSupport.h"
#include "support/TestSupport.h"
#include "ui/HtmlHelpWindow.h"

#include <gtest/gtest.h>

namespace
{
// Every showing button and label of the window whose text is cut, by its text.
juce::StringArray cutTexts(juce::Component& window)
{
    juce::StringArray cut;
    std::function<void(juce::Component&)> visit = [&](juce::Component& c)
    {
        if (!c.isShowing())
            return;
        if (auto* button = dynamic_cast<juce::TextButton*>(&c);
            button != nullptr && button->getButtonText().isNotEmpty() && !buttonTextFits(*button))
            cut.add(button->getButtonText());
        if (auto* label = dynamic_cast<juce::Label*>(&c);
            label != nullptr && !label->isBeingEdited() && !labelTextFits(*label))
            cut.add(label->getText());
        for (auto* child : c.getChildren())
            visit(*child);
    };
    visit(window);
    return cut;
}
} // namespace

// A new show on a 1600 × 1000 and a 1280 × 800 screen: every window (those that open
// with it, the main window, the library, the device browser and the patch window, and
// those its buttons open), at its default place as it opened and again after Help ›
// Reset window layout, shows every text whole, the console's two prompts included.
TEST(DefaultWindowTexts, EveryButtonAndLabelFitsAtTheDefaultSizes)
{
    for (const auto screen : {juce::Rectangle<int>(0, 0, 1600, 1000), juce::Rectangle<int>(0, 0, 1280, 800)})
    {
        SCOPED_TRACE(screen.toString());
        TempShellHome home;
        SnapWindow::userAreaProvider = [screen] { return screen; };
        ScriptedPrompts prompts; // answers every box with its first button
        juce::ApplicationCommandManager manager;
        ShowFileCommands::install(manager, [] {});
        AppShell::startUp(nullptr, false);
        ASSERT_NE(mainWindow, nullptr);
        const auto show = home.root.getChildFile("New.omb");
        ASSERT_TRUE(ShowSchema::createNewShow(show));
        ASSERT_TRUE(mainWindow->doFileOpen(show));
        ASSERT_NE(patchWindow, nullptr);
        ASSERT_NE(libraryWindow, nullptr);
        ASSERT_NE(devicesWindow, nullptr);
        ASSERT_EQ(snapWindows.size(), 4);

        // The patch window shares the screen with none of the programmer, the cuelist
        // editor and show control: they are seen once it is closed, each opened from
        // its button in the main window, with the DMX output monitor.
        const std::pair<const char*, std::vector<MainWindow::Slot>> stages[] = {
            {"with the show", {}},
            {"from the buttons",
             {MainWindow::patchSlot, MainWindow::programmerSlot, MainWindow::cuelistSlot,
              MainWindow::showControlSlot, MainWindow::monitorSlot}},
        };
        for (const auto& [stage, buttons] : stages)
        {
            SCOPED_TRACE(stage);
            for (const auto slot : buttons)
            {
                auto& button = mainWindow->getButton(slot);
                button.setToggleState(!button.getToggleState(), juce::sendNotificationSync);
            }
            const auto windows = snapWindows;
            ASSERT_EQ(windows.size(), buttons.empty() ? 4 : 7);
            for (const auto* when : {"as opened", "after the layout was reset"})
            {
                SCOPED_TRACE(when);
                if (juce::String(when) != "as opened")
                    MainWindow::doResetWindows();
                for (auto* window : windows)
                {
                    SCOPED_TRACE(window->getName() + " at " + window->getBounds().toString());
                    if (window == mainWindow) // 480 × 300 and 384 × 240
                        EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(0, 0, screen.getWidth() * 3 / 10,
                                                                            screen.getHeight() * 3 / 10));
                    for (const auto* prompt : {"Press ESC to start command", "Waiting for input..."})
                    {
                        cliPanelPtr->setPrompt(prompt);
                        EXPECT_EQ(cutTexts(*window), juce::StringArray());
                    }
                }
            }
        }

        AppShell::quitRequested();
        AppShell::shutdown();
        ShowFileCommands::uninstall();
        SnapWindow::userAreaProvider = nullptr;
    }
}

// A new show on a 1600 × 1000 and a 1280 × 800 screen: every window, opened the way
// the operator opens it, comes up clear of the main window, whose console and command
// line stay in sight.
TEST(DefaultWindowPlaces, NoWindowOpensOverTheConsoleAndCommandLine)
{
    HtmlHelpWindow::setWebViewFactory(
        [](const juce::String&, juce::String&) -> std::unique_ptr<juce::Component>
        { return std::make_unique<juce::Component>("fake web view"); });
    for (const auto screen : {juce::Rectangle<int>(0, 0, 1600, 1000), juce::Rectangle<int>(0, 0, 1280, 800)})
    {
        SCOPED_TRACE(screen.toString());
        TempShellHome home;
        SnapWindow::userAreaProvider = [screen] { return screen; };
        ScriptedPrompts prompts; // answers every box with its first button
        juce::ApplicationCommandManager manager;
        auto& commands = ShowFileCommands::install(manager, [] {});
        AppShell::startUp(nullptr, false);
        ASSERT_NE(mainWindow, nullptr);
        const auto show = home.root.getChildFile("New.omb");
        ASSERT_TRUE(ShowSchema::createNewShow(show));
        ASSERT_TRUE(mainWindow->doFileOpen(show));

        const auto checkAll = [&](const char* stage)
        {
            SCOPED_TRACE(stage);
            for (auto* window : snapWindows)
                if (window != mainWindow)
                    EXPECT_FALSE(window->getBounds().intersects(mainWindow->getBounds()))
                        << window->getName() << " at " << window->getBounds().toString()
                        << ", main window at " << mainWindow->getBounds().toString();
        };
        checkAll("with the show"); // the patch window, the library, the device browser

        for (const auto slot : {MainWindow::patchSlot, MainWindow::programmerSlot, MainWindow::cuelistSlot,
                                MainWindow::showControlSlot, MainWindow::monitorSlot})
        {
            auto& button = mainWindow->getButton(slot);
            button.setToggleState(!button.getToggleState(), juce::sendNotificationSync);
        }
        ASSERT_NE(monitorWindow, nullptr);
        // File › Preferences and the standalone export, as their menu items do it.
        ASSERT_TRUE(
            commands.perform(juce::ApplicationCommandTarget::InvocationInfo(AppCommands::preferences)));
        ASSERT_TRUE(
            commands.perform(juce::ApplicationCommandTarget::InvocationInfo(AppCommands::standaloneMode)));
        cliPanelPtr->helpButton.triggerClick(); // the console's "?"
        pumpMessages(100);
        ASSERT_EQ(snapWindows.size(), 10)
            << "the show's windows, the preferences, the export window and the help";
        checkAll("from the buttons, the menu and the console's \"?\"");

        AppShell::quitRequested();
        AppShell::shutdown();
        ShowFileCommands::uninstall();
        SnapWindow::userAreaProvider = nullptr;
    }
    HtmlHelpWindow::setWebViewFactory(nullptr);
}
