/*
 * Checks the player's command table, its dispatch and its menus without opening a window. Ids from
 * getAllCommands go through getCommandInfo for their texts and keys, through perform to a host
 * that records the calls, and through a command manager into the menus.
 */
#include "player/PlayerCommands.h"

#include <gtest/gtest.h>

namespace
{
struct RecordingHost : PlayerCommands::Host
{
    juce::StringArray calls;
    void quit() override { calls.add("quit"); }
    void about() override { calls.add("about"); }
    void resetWindows() override { calls.add("resetWindows"); }
};

// Lists a menu's command ids in hexadecimal, so 0x2006 reads "2006". An item without a command
// manager is listed as -1, so a plain item with the right number does not pass for a command.
juce::StringArray commandTexts(const juce::PopupMenu& menu)
{
    juce::StringArray ids;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        ids.add(juce::String::toHexString(it.getItem().commandManager != nullptr ? it.getItem().itemID : -1));
    return ids;
}
} // namespace

TEST(PlayerCommands, ThreeCommandsWithTheirTextsAndOnlyResetHasAKey)
{
    juce::Array<juce::CommandID> ids;
    PlayerCommands::getAllCommands(ids);
    EXPECT_EQ(ids, (juce::Array<juce::CommandID>{0x2006, 0x2009, 0x200A}));

    const struct
    {
        juce::CommandID id;
        const char* shortName;
        const char* description;
        int keys;
    } cases[] = {
        {0x2006, "Exit...", "Exit the program.", 0},
        {0x2009, "About...", "Display info about Ombra", 0},
        {0x200A, "Reset window layout...", "Position all windows to their default location", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.shortName);
        juce::ApplicationCommandInfo info(c.id);
        PlayerCommands::getCommandInfo(c.id, info);
        EXPECT_EQ(info.shortName, c.shortName);
        EXPECT_EQ(info.description, c.description);
        EXPECT_EQ(info.categoryName, "General");
        // No flag set means, in JUCE, that the command is neither disabled nor ticked.
        EXPECT_EQ(info.flags, 0);
        ASSERT_EQ(info.defaultKeypresses.size(), c.keys);
    }
    // The loop's ASSERT has already ended the test unless this command has exactly one key, so
    // element 0 exists.
    juce::ApplicationCommandInfo reset(0x200A);
    PlayerCommands::getCommandInfo(0x200A, reset);
    EXPECT_EQ(
        reset.defaultKeypresses[0],
        juce::KeyPress('r', juce::ModifierKeys::shiftModifier | juce::ModifierKeys::commandModifier, 0));

    // The main program's other commands are not the player's: nothing is filled in.
    juce::ApplicationCommandInfo open(0x2001);
    PlayerCommands::getCommandInfo(0x2001, open);
    EXPECT_TRUE(open.shortName.isEmpty());
}

TEST(PlayerCommands, EveryIdIsHandledAndOnlyItsOwnDoSomething)
{
    RecordingHost host;
    // The last three ids are not the player's: perform still returns true for them, but the host
    // gets no call.
    for (const juce::CommandID id : {0x2006, 0x2009, 0x200A, 0x2001, 0x2005, 0})
        EXPECT_TRUE(PlayerCommands::perform(id, host)) << id;
    EXPECT_EQ(host.calls, (juce::StringArray{"quit", "about", "resetWindows"}));
}

TEST(PlayerCommands, FileHoldsOnlyExitAndHelpOnlyAbout)
{
    juce::ApplicationCommandManager manager;
    juce::Array<juce::CommandID> ids;
    PlayerCommands::getAllCommands(ids);
    // Registration comes before the menus are built: JUCE's addCommandItem adds nothing for an id
    // the manager does not know.
    for (const auto id : ids)
    {
        juce::ApplicationCommandInfo info(id);
        PlayerCommands::getCommandInfo(id, info);
        manager.registerCommand(info);
    }
    // Reset window layout, 0x200A, is registered too but appears in neither menu.
    EXPECT_EQ(commandTexts(PlayerCommands::getMenuForIndex(0, &manager)), juce::StringArray{"2006"});
    EXPECT_EQ(commandTexts(PlayerCommands::getMenuForIndex(1, &manager)), juce::StringArray{"2009"});
    // An index past the last menu gives an empty menu.
    EXPECT_EQ(PlayerCommands::getMenuForIndex(2, &manager).getNumItems(), 0);
}
