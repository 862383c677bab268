#include "app/LibraryWindowLinks.h"

#include "database/GroupModel.h"
#include "database/PatchedFixtureModel.h"
#include "engine/DmxEngine.h"
#include "fixtures/FixtureLibraryTestSupport.h"
#include "fixtures/FixtureProxyFactory.h"
#include "support/ShellTestSupport.h"
#include "windows/DevicesWindow.h"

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
        FixtureProxyFactory::getInstance()->initialiseFactory();
    }
    void TearDown() override
    {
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
    window->selectDevicesByNumber({3, 1}, true);
    EXPECT_EQ(links.deviceSelection()->getSelectedDeviceNumbers(), (std::vector<unsigned>{3, 1}));

    GroupModel group;
    ASSERT_TRUE(group.createGroup(true, "Pair", "", {2, 3}, -1));
    links.deviceSelection()->selectDevicesByGroup(group.id);
    EXPECT_EQ(window->getSelectedDeviceNumbers(), (std::vector<unsigned>{2, 3}));

    delete window;
    EXPECT_EQ(links.deviceSelection(), nullptr);
}
