#pragma once

#include "base/TermMsg.h"
#include "fixtures/FakeFixtureServer.h"
#include "fixtures/FixtureLibraryTestSupport.h"
#include "ui/FixtureImportDialog.h"
#include "ui/HtmlHelpWindow.h"
#include "ui/ImportPanel.h"
#include "ui/ImportTreeItem.h"
#include "ui/ImportWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// Answers the log-in dialog and drives the window where the program runs their modal
// loops.
class ScriptedImportHost : public FixtureImportDialogHost
{
public:
    int loginResult = 0;
    juce::String name, password;
    std::function<void(juce::AlertWindow&)> inspectLogin;
    std::function<void(ImportWindow&)> drive;
    int windowsRun = 0;

    int runLoginDialog(juce::AlertWindow& dialog) override
    {
        if (auto* e = dialog.getTextEditor("Name"))
            e->setText(name);
        if (auto* e = dialog.getTextEditor("Password"))
            e->setText(password);
        if (inspectLogin)
            inspectLogin(dialog);
        return loginResult;
    }
    void runImportWindow(ImportWindow& window) override
    {
        ++windowsRun;
        pumpMessages(100); // mapped and painted, as when its modal loop starts
        if (drive)
            drive(window);
    }
};

// A fixture library with two manufacturers on a local fixture server, one of them
// with two fixtures.
class ImportWindowTest : public FixtureLibraryTest
{
protected:
    void SetUp() override
    {
        FixtureLibraryTest::SetUp();
        server.listManufacturer(3, "Acme");
        server.listManufacturer(7, "Bright Beams");
        server.listFixture(3, 42, "Spot 300");
        server.listFixture(3, 43, "Wash 100");
        server.addFixture("Acme", "Spot 300", 42, spotModes());
        server.addFixture("Acme", "Wash 100", 43, {{601, "3ch", {{1, "Red", 2, 1, 0, -1}}}});
        takePendingConsoleText();
        HtmlHelpWindow::setLauncher(
            [this](const juce::String& address)
            {
                launched.add(address);
                return true;
            });
    }
    void TearDown() override
    {
        HtmlHelpWindow::setLauncher(nullptr);
        FixtureLibraryTest::TearDown();
    }

    // A left click on the middle of an item's row, through the window's peer as the
    // window system delivers it.
    void click(ImportWindow& window, juce::TreeViewItem* item)
    {
        pumpMessages(30); // the tree lays out its rows asynchronously
        auto& tree = *window.getPanel().treeView;
        // The item's own row: its position spans its open sub-items too.
        const auto inTree =
            item->getItemPosition(true).withHeight(item->getItemHeight()).getCentre().toFloat();
        const auto inWindow = window.getLocalPoint(&tree, inTree);
        auto* peer = window.getPeer();
        ASSERT_NE(peer, nullptr);
        const auto source = juce::MouseInputSource::InputSourceType::mouse;
        clickTime += 1000; // never a double click
        peer->handleMouseEvent(source, inWindow, juce::ModifierKeys::leftButtonModifier,
                               juce::MouseInputSource::defaultPressure, 0.0f, clickTime);
        peer->handleMouseEvent(source, inWindow, juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, 0.0f, clickTime + 50);
    }

    // The item of the tree at that index below the parent.
    static ImportTreeItem* child(juce::TreeViewItem* parent, int index)
    {
        return dynamic_cast<ImportTreeItem*>(parent->getSubItem(index));
    }

    static juce::StringArray childNames(juce::TreeViewItem* parent)
    {
        juce::StringArray names;
        for (int i = 0; i < parent->getNumSubItems(); ++i)
            names.add(child(parent, i)->getName());
        return names;
    }

    ImportTreeItem* manufacturer(ImportWindow& w, int index)
    {
        return child(w.getPanel().getRootItem(), index);
    }

    static std::vector<FakeFixtureServer::Mode> spotModes()
    {
        FakeFixtureServer::Channel dim{1, "Dimmer", 7, 0, 0, 255};
        FakeFixtureServer::Channel gobo{
            2, "Gobo", 3, 0, 0, 0, {{0, 0, 9, "Open"}, {0, 10, 19, "Star"}, {1, 20, 255, "Spin"}}};
        return {{501, "Basic", {dim}}, {502, "Gobo", {dim, gobo}}};
    }

    FakeFixtureServer server;
    ScriptedImportHost host;
    juce::StringArray launched;
    juce::int64 clickTime = juce::Time::currentTimeMillis();
};
