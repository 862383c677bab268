/*
 * Joins the library tree with its toolbar and runs the commands behind the buttons. Commands get a
 * copy of the tree's selection, and the tree is rebuilt after they return. The panel also observes
 * the database, so changes made elsewhere to cuelists, looks or groups reach the tree through
 * dbChanged.
 */
#include "windows/LibraryPanel.h"

#include "database/TalvoDatabase.h"
#include "ui/ColourScheme.h"
#include "ui/HtmlHelpWindow.h"
#include "windows/LibraryCommands.h"
#include "windows/LibraryLinks.h"
#include "windows/LibraryTree.h"

LibraryPanel::LibraryPanel(LibraryLinks* links) : ColouredBox(mainColour), links(links)
{
    setName("ColouredBox");
    tree = new LibraryTree(links);
    tree->doRefresh(0);
    addAndMakeVisible(tree);

    toolbar = new NewTalvoToolbar();
    addAndMakeVisible(toolbar);
    newBtn = toolbar->addButton(juce::translate("new"), this, false);
    editBtn = toolbar->addButton(juce::translate("edit"), this, false);
    deleteBtn = toolbar->addButton(juce::translate("delete"), this, false);
    saveGroupBtn = toolbar->addButton(juce::translate("save group"), this, false);
    helpBtn = toolbar->addButton("?", this, true);

    // Registered last, since dbChanged uses the tree, which must exist by then.
    TalvoDatabase::getInstance()->addObs(this);
}

LibraryPanel::~LibraryPanel()
{
    // Asks without creating, so that closing the panel after the database is gone does not bring
    // up a new one. The panel has to leave the observers before its tree is deleted.
    if (auto* db = TalvoDatabase::getInstanceWithoutCreating())
        db->removeObs(this);
    // The children (tree and toolbar) go with the box.
}

void LibraryPanel::lookAndFeelChanged()
{
    // The box holds its own copy of the colour from construction, so a new scheme has to be copied
    // in.
    colour = mainColour;
    repaint();
}

void LibraryPanel::resized()
{
    toolbar->setBounds(0, 0, getWidth(), toolbar->getHeight());
    // The tree takes what the toolbar leaves: with a panel 400 high and a toolbar of 24, it starts
    // at 24 and is 376 high.
    tree->setBounds(0, toolbar->getHeight(), getWidth(), getHeight() - toolbar->getHeight());
}

void LibraryPanel::dbChanged(const char* table, int id, DbChangeType)
{
    // Wrapped in a String so that the comparisons below look at the text, not at the pointer. Cues
    // and palettes both arrive as "Looks".
    const juce::String name(table);
    if (name == "Looks" || name == "Cuelists" || name == "Groups")
        tree->doRefresh(id);
}

void LibraryPanel::runNewCommand(int choice)
{
    LibraryCommands::createItem(choice);
    // Runs after a cancelled form too.
    tree->doRefresh(0);
}

void LibraryPanel::buttonClicked(juce::Button* button)
{
    if (button == newBtn)
    {
        juce::PopupMenu menu;
        menu.addItem(LibraryCommands::newCuelist, juce::translate("New cuelist..."));
        menu.addItem(LibraryCommands::newCue, juce::translate("New cue..."));
        menu.addItem(LibraryCommands::newPalette, juce::translate("New palette..."));
        // The menu runs its own message loop, in which the panel can be deleted, so it is tested
        // before a member is used. A choice of 0 means the menu was dismissed.
        juce::Component::SafePointer<LibraryPanel> self(this);
        const int choice =
            menu.showMenu(juce::PopupMenu::Options().withTargetComponent(button).withStandardItemHeight(20));
        if (self != nullptr && choice != 0)
            runNewCommand(choice);
    }
    else if (button == editBtn)
    {
        // Without a change the tree keeps its selection.
        if (LibraryCommands::editItem(tree->getSelection()))
            tree->doRefresh(0);
    }
    else if (button == deleteBtn)
    {
        // Taken before the command and kept, as it also decides about the rebuild: with an empty
        // selection deleteItems only shows a message, and the tree is left alone.
        const auto selection = tree->getSelection();
        LibraryCommands::deleteItems(selection);
        if (!selection.empty())
            tree->doRefresh(0);
    }
    else if (button == saveGroupBtn)
    {
        // No refresh is needed here, because LibraryGroupSave refreshes the open window's tree
        // after creating a group. Without links the command gets null and asks for a device
        // selection.
        LibraryCommands::saveSelectionAsGroup(links != nullptr ? links->deviceSelection() : nullptr);
    }
    else if (button == helpBtn)
    {
        HtmlHelpWindow::show(this, "LibraryHelp.html", 600, 350, juce::translate("Help"));
    }
}
