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

// A new show on a 1600 × 1000 and a 1280 × 800 screen: every window that opens with
// it (the main window, the library, the device browser and the patch window), at its
// default place as it opened and again after Help › Reset window layout, shows every
// text whole, the console's two prompts included.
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
        const auto windows = snapWindows;
        ASSERT_EQ(windows.size(), 4);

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

        AppShell::quitRequested();
        AppShell::shutdown();
        ShowFileCommands::uninstall();
        SnapWindow::userAreaProvider = nullptr;
    }
}
