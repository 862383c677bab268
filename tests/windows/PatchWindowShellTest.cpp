#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/ShowFileCommands.h"
#include "app/TalvoProApp.h"
#include "app/WindowPointers.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "fixtures/FixtureProxyFactory.h"
#include "support/ScriptedPrompts.h"
#include "support/ShellTestSupport.h"
#include "support/TestSupport.h"
#include "windows/DeviceGrid.h"
#include "windows/DevicePhysical.h"
#include "windows/DevicesGridPanel.h"
#include "windows/DevicesPhysicalPanel.h"
#include "windows/DevicesWindow.h"
#include "windows/DevicesWindowTabs.h"
#include "windows/PatchWindow.h"
#include "windows/PatchedFixturesTbl.h"

#include <gtest/gtest.h>

// The program as a new user meets it: a new, empty show opens with the patch window
// and the hint; what is patched there reaches the engine.
TEST(PatchWindowShell, EmptyShowOpensWithThePatchWindowAndTheHint)
{
    TempShellHome home;
    SnapWindow::userAreaProvider = [] { return juce::Rectangle<int>(0, 25, 1920, 1055); };
    ScriptedPrompts prompts;
    auto hints = [&]
    {
        int n = 0;
        for (const auto& r : prompts.requests())
            n += r.title == "Hint - patch some fixtures first!" ? 1 : 0;
        return n;
    };
    juce::ApplicationCommandManager manager;
    ShowFileCommands::install(manager, [] {});
    AppShell::startUp(nullptr, false);
    ASSERT_NE(mainWindow, nullptr);
    EXPECT_TRUE(mainWindow->getButton(MainWindow::patchSlot).isEnabled());

    const auto show = home.root.getChildFile("First.omb");
    ASSERT_TRUE(ShowSchema::createNewShow(show));
    ASSERT_TRUE(mainWindow->doFileOpen(show));
    ASSERT_NE(dynamic_cast<PatchWindow*>(patchWindow), nullptr);
    EXPECT_TRUE(mainWindow->getButton(MainWindow::patchSlot).getToggleState());
    // The hint comes before the outputs start (and say that none are set up).
    ASSERT_GE(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "Hint - patch some fixtures first!");
    EXPECT_TRUE(prompts.requests()[0].text.contains("you need to patch your lighting fixtures"));
    EXPECT_TRUE(prompts.requests()[0].text.contains("support@ombra-lighting.org"));
    EXPECT_EQ(hints(), 1);

    // A dimmer patched as the command line does it shows in the table and reaches
    // the engine's tables.
    PatchWindow::patchDimmer(5, 0, 9);
    auto* window = dynamic_cast<PatchWindow*>(patchWindow);
    EXPECT_EQ(window->getTable().getCellText(0, PatchedFixturesTbl::customNameColumn), "Dim5");
    EXPECT_EQ(DmxEngine::instance()->getChannelCategory(9), 7);

    // Its close button switches the main window's button off.
    window->closeButtonPressed();
    EXPECT_EQ(patchWindow, nullptr);
    EXPECT_FALSE(mainWindow->getButton(MainWindow::patchSlot).getToggleState());

    // The button opens it again; a show with fixtures opens without the hint.
    mainWindow->getButton(MainWindow::patchSlot).triggerClick();
    pumpMessages(20);
    EXPECT_NE(dynamic_cast<PatchWindow*>(patchWindow), nullptr);
    ASSERT_TRUE(mainWindow->doFileOpen(show));
    EXPECT_EQ(patchWindow, nullptr);
    EXPECT_EQ(hints(), 1);

    AppShell::quitRequested();
    AppShell::shutdown();
    ShowFileCommands::uninstall();
    SnapWindow::userAreaProvider = nullptr;
}

// The Device Browser opened before the patch window: a patch change rebuilds the
// proxies once, and the grid and the plan paint from that rebuild.
TEST(PatchWindowShell, TheDeviceBrowserPaintsFromTheProxiesOfEachPatchChange)
{
    TempShellHome home;
    SnapWindow::userAreaProvider = [] { return juce::Rectangle<int>(0, 25, 1920, 1055); };
    ScriptedPrompts prompts;
    juce::ApplicationCommandManager manager;
    ShowFileCommands::install(manager, [] {});
    AppShell::startUp(nullptr, false);
    ASSERT_NE(mainWindow, nullptr);
    const auto show = home.root.getChildFile("Rig.omb");
    ASSERT_TRUE(ShowSchema::createNewShow(show));
    ASSERT_TRUE(mainWindow->doFileOpen(show));
    ASSERT_NE(patchWindow, nullptr);
    patchWindow->closeButtonPressed();

    auto open = [](MainWindow::Slot slot)
    { mainWindow->getButton(slot).setToggleState(true, juce::sendNotificationSync); };
    open(MainWindow::devicesSlot);
    open(MainWindow::patchSlot);
    auto* devices = DevicesWindow::current();
    ASSERT_NE(devices, nullptr);
    ASSERT_NE(patchWindow, nullptr);
    auto& gridPanel = devices->getTabs().getGridPanel();
    gridPanel.monitor->setToggleState(true, juce::dontSendNotification);
    gridPanel.buttonClicked(gridPanel.monitor);
    devices->getTabs().getPhysicalPanel().setMonitorLiveOutput(true);
    auto& grid = gridPanel.getGrid();
    auto& plan = devices->getTabs().getPhysicalPanel().getPlan();

    for (int device = 1; device <= 3; ++device)
    {
        SCOPED_TRACE(device);
        PatchWindow::patchDimmer(device, 0, device - 1);
        ASSERT_EQ(grid.getCells().size(), (size_t)device);
        auto* factory = FixtureProxyFactory::getInstance();
        for (const auto& cell : grid.getCells())
        {
            auto* proxy = factory->getProxyRef(cell.patchedFixtureId);
            ASSERT_NE(proxy, nullptr);
            ASSERT_FALSE(proxy->attributes.empty());
            EXPECT_EQ(cell.dimmerProxy, proxy->attributes.front().get());
        }
        for (const auto& icon : plan.getIcons())
            EXPECT_EQ(icon->dimmerProxy,
                      factory->getProxyRef(icon->patchedFixtureId)->attributes.front().get());
        // Repainted as the views' timers do.
        DmxEngine::instance()->calculateFrame();
        grid.createComponentSnapshot(grid.getLocalBounds());
        plan.createComponentSnapshot({0, 0, 400, 300});
    }

    AppShell::quitRequested();
    AppShell::shutdown();
    ShowFileCommands::uninstall();
    SnapWindow::userAreaProvider = nullptr;
}
