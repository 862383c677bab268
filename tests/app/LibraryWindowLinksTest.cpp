/*
 * Checks how the library window, the devices window and the cue table work together through one
 * links object. The first test follows the device selection through the life of a devices window,
 * setting it directly and from a group. The second selects items of several kinds in a real
 * library tree and drops them on a cuelist editor that was given the same links.
 */
#include "app/LibraryWindowLinks.h"

#include "cuelists/CuelistComponent.h"
#include "cuelists/CuelistWindow.h"
#include "database/CuelistModel.h"
#include "database/GroupModel.h"
#include "database/LookModel.h"
#include "database/PatchedFixtureModel.h"
#include "engine/DmxEngine.h"
#include "fixtures/FixtureLibraryTestSupport.h"
#include "fixtures/FixtureProxyFactory.h"
#include "support/LibraryTreeItems.h"
#include "support/ShellTestSupport.h"
#include "windows/DevicesWindow.h"
#include "windows/LibraryPanel.h"
#include "windows/LibraryTree.h"
#include "windows/LibraryTreeItem.h"
#include "windows/LibraryWindow.h"

#include <gtest/gtest.h>

namespace
{
class LibraryWindowLinksTest : public StarterLibraryTest
{
protected:
    void SetUp() override
    {
        StarterLibraryTest::SetUp();
        for (int d = 1; d <= 3; ++d)
        {
            PatchedFixtureModel p;
            p.createPatchedFixture(9000101, 0, d - 1, d, "Dimmer " + juce::String(d));
        }
        // Runs after the three devices are patched, so that the factory builds its proxies from
        // them.
        FixtureProxyFactory::getInstance()->initialiseFactory();
    }
    void TearDown() override
    {
        // Clears away a devices window that a failed test left open; with none, deleting null does
        // nothing. The base class's tear-down comes last, after everything built on its set-up.
        delete DevicesWindow::current();
        DevicesWindow::deleteHighlightLayer();
        FixtureProxyFactory::deleteInstance();
        DmxEngine::deleteInstance();
        StarterLibraryTest::TearDown();
    }
    TempShellHome home;
};
} // namespace

// The library saves and recalls groups through the open devices window's selection.
TEST_F(LibraryWindowLinksTest, TheDevicesWindowsSelectionInItsOrder)
{
    LibraryWindowLinks links;
    EXPECT_EQ(links.deviceSelection(), nullptr);

    auto* window = new DevicesWindow();
    window->setSize(800, 600);
    ASSERT_NE(links.deviceSelection(), nullptr);
    // Given out of numeric order on purpose: a selection that sorted its devices would return 1,
    // 3.
    window->selectDevicesByNumber({3, 1}, true);
    EXPECT_EQ(links.deviceSelection()->getSelectedDeviceNumbers(), (std::vector<unsigned>{3, 1}));

    GroupModel group;
    ASSERT_TRUE(group.createGroup(true, "Pair", "", {2, 3}, -1));
    // Recalling the group replaces the selection rather than adding to it: 3, 1 becomes 2, 3, and
    // device 1 is dropped.
    links.deviceSelection()->selectDevicesByGroup(group.id);
    EXPECT_EQ(window->getSelectedDeviceNumbers(), (std::vector<unsigned>{2, 3}));

    delete window;
    EXPECT_EQ(links.deviceSelection(), nullptr);
}

// A drag of library items of several kinds (the keyboard can select across kinds)
// onto the cue table: only the cues become cues, whatever the ids of the others.
TEST_F(LibraryWindowLinksTest, ACueTableDropTakesOnlyTheLibrarysCues)
{
    // Ids that collide across the tables: cuelist 1 and group 1 beside look 1.
    CuelistModel act;
    ASSERT_TRUE(act.createCuelist("Act", "", 1));
    LookModel sunrise, red, sunset;
    ASSERT_TRUE(sunrise.createLook("Sunrise", "", false, 1));
    ASSERT_TRUE(red.createLook("Red", "", true, 2));
    ASSERT_TRUE(sunset.createLook("Sunset", "Evening", false, 3));
    GroupModel all;
    ASSERT_TRUE(all.createGroup(true, "All", "", {1, 2, 3}, 1));
    // Without this collision the test would prove little: a drop that went by id alone could take
    // the cuelist for the look.
    ASSERT_EQ(act.id, sunrise.id);

    // Both windows hold a pointer to this, so it is declared before the editor and outlives them
    // both.
    LibraryWindowLinks links;
    auto* library = new LibraryWindow(&links);
    auto& tree = library->getPanel().getTree();
    tree.doRefresh(sunset.id);
    CuelistWindow editor(-1, DmxEngine::instance(), &links);
    editor.setSize(900, 600);
    auto& table = editor.getTable();
    ASSERT_EQ(table.getNumRows(), 0);

    for (const char* label : {"1 : Act", "Evening", "1 : Sunrise", "2 : Red", "1 : All", "3 : Sunset"})
    {
        auto* item = findItem(tree.getRoot(), label);
        ASSERT_NE(item, nullptr) << label;
        // The second argument keeps the items already selected, so the selection grows to all six.
        item->setSelected(true, false);
    }
    const juce::var cue("Cue");
    // The drag has no source component and carries only the word "Cue", so it does not say which
    // items were dragged.
    ASSERT_TRUE(table.isInterestedInDragSource({cue, nullptr, {}}));
    const juce::Point<int> at(40, 60);
    table.itemDragMove({cue, nullptr, at});
    table.itemDropped({cue, nullptr, at});

    // Of six selected items two become rows. Act, the Evening folder, the group and Red, the look
    // created with true, are all left out.
    ASSERT_EQ(table.getNumRows(), 2);
    EXPECT_EQ(table.getCellText(0, 2), "Sunrise");
    EXPECT_EQ(table.getCellText(1, 2), "Sunset");
    delete library;
}
