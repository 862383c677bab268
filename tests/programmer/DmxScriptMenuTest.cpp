/*
 * Builds script menus from real files in a temporary folder and checks the entries, the submenus
 * and the map from item id to script path. Files have to be written before build() is called,
 * since it fills the menu from what the folder holds at that moment. A separate test needs no
 * folder and checks how a script path becomes an effect name.
 */
#include "programmer/DmxScriptMenu.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct Item
{
    juce::String text;
    int id;
    bool hasSubMenu;
};

// Lists one level only, since the iterator doesn't enter submenus by default; call it again on a
// submenu to see that one's items.
std::vector<Item> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back({item.text, item.itemID, item.subMenu != nullptr});
    }
    return items;
}

class DmxScriptMenuTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(root.createDirectory()); }
    void TearDown() override
    {
        // build() hands its submenus back as raw pointers, so the fixture has to delete them.
        for (auto* submenu : submenus)
            delete submenu;
        root.deleteRecursively();
    }
    void file(const juce::String& path)
    {
        const auto f = root.getChildFile(path);
        f.getParentDirectory().createDirectory();
        f.replaceWithText("# script\n");
    }
    void build()
    {
        // JUCE uses item id 0 for a menu closed without a choice, so counting starts at 1.
        int nextId = 1;
        DmxScriptMenu::build(&menu, root.getFullPathName(), paths, submenus, nextId);
        lastId = nextId;
    }

    juce::File root = uniqueTempFolder("ombra-script-menu");
    juce::PopupMenu menu;
    std::map<int, juce::String> paths;
    std::vector<juce::PopupMenu*> submenus;
    int lastId = 0;
};
} // namespace

TEST_F(DmxScriptMenuTest, ListsScriptsInFoldersAndLeavesOutModulesStartupAndHiddenFiles)
{
    file("F/S.py");
    file("F/notes.txt");
    file("Python/Module.py");
    file("System/Startup.py");
    file(".Hidden.py");
    file("Empty/readme.txt");
    build();

    const auto top = itemsOf(menu);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].text, "F");
    EXPECT_TRUE(top[0].hasSubMenu);
    ASSERT_EQ(submenus.size(), 1u);
    const auto inner = itemsOf(*submenus[0]);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0].text, "S");
    EXPECT_EQ(inner[0].id, 1);
    EXPECT_EQ(paths, (std::map<int, juce::String>{{1, "/F/S.py"}}));
    // The one script took id 1, which leaves 2 as the next free id; the folder F used none.
    EXPECT_EQ(lastId, 2);
}

// Any name holding ".py" is offered, also with a further extension; the menu text
// drops only the last extension.
TEST_F(DmxScriptMenuTest, AnyNameContainingPyIsOffered)
{
    file("S.py.bak");
    build();
    const auto top = itemsOf(menu);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].text, "S.py");
    EXPECT_EQ(paths[top[0].id], "/S.py.bak");
}

TEST_F(DmxScriptMenuTest, AnEmptyFolderGivesAnEmptyMenu)
{
    build();
    EXPECT_TRUE(itemsOf(menu).empty());
    EXPECT_TRUE(paths.empty());
    EXPECT_EQ(lastId, 1);
}

TEST(DmxScriptMenu, EffectNameIsTheScriptsLastPartWithoutExtension)
{
    // Only a dot in the last part counts: the one in F.d is ignored, and S.py.bak loses just .bak.
    const std::pair<const char*, const char*> cases[] = {
        {"/F/S.py", "S"},      {"/Colour/Dimmer and Colour.py", "Dimmer and Colour"},
        {"/F/NoDot", "NoDot"}, {"/F.d/NoDot", "NoDot"},
        {"/S.py.bak", "S.py"},
    };
    for (auto [path, name] : cases)
        EXPECT_EQ(DmxScriptMenu::effectName(path), name) << path;
}
