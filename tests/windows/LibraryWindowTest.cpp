/*
 * Drives the library tree, its panel and its window against a real show, checking both what the
 * tree shows and what reaches the database. Tests fill the show with the fixture's helpers, find
 * tree items by label, click, drop or press buttons on them directly, and compare the result with
 * a text picture of the tree, the fake's log or a query. Rows written while a panel exists reach
 * its tree without a call from the test; doRefresh forces a rebuild, and a nonzero id passed to it
 * also reveals that row. The last test builds the whole window instead of a bare panel.
 */
#include "windows/LibraryWindow.h"
#include "windows/LibraryCommands.h"
#include "windows/LibraryTestSupport.h"

#include "support/TestSupport.h"

namespace
{
// The rows of a subtree, one line each, indented by depth; open nodes end in "/",
// closed ones in "+".
juce::String describe(juce::TreeViewItem& item, int depth = 0)
{
    // The item passed in is not printed itself, and the children of a closed node are left out: a
    // closed folder A one level down gives just "  A+". A row found in this text therefore also
    // proves that the nodes above it are open.
    juce::String out;
    for (int i = 0; i < item.getNumSubItems(); ++i)
    {
        auto* child = static_cast<LibraryTreeItem*>(item.getSubItem(i));
        out << juce::String::repeatedString("  ", depth) << child->text;
        if (child->mightContainSubItems())
            out << (child->isOpen() ? "/" : "+");
        out << "\n";
        if (child->isOpen())
            out << describe(*child, depth + 1);
    }
    return out;
}

// Searches depth first in display order, inside closed nodes too, and returns the first match.
// When two sections hold a folder of the same name, the one in the upper section wins.
LibraryTreeItem* find(juce::TreeViewItem& item, const juce::String& label)
{
    for (int i = 0; i < item.getNumSubItems(); ++i)
    {
        auto* child = static_cast<LibraryTreeItem*>(item.getSubItem(i));
        if (child->text == label)
            return child;
        if (auto* found = find(*child, label))
            return found;
    }
    return nullptr;
}

// The event carries no modifier keys, so Ctrl or Shift clicks can't be played through it; click()
// handles adding to the selection itself.
juce::MouseEvent mouse(juce::Component* component, int clicks)
{
    return {juce::Desktop::getInstance().getMainMouseSource(),
            {},
            {},
            1.0f,
            0.0f,
            0.0f,
            0.0f,
            0.0f,
            component,
            component,
            juce::Time(),
            {},
            juce::Time(),
            clicks,
            false};
}

// There is no source component, so a target has just the text to judge the drag by.
juce::DragAndDropTarget::SourceDetails drag(const juce::String& text)
{
    return {text, nullptr, {}};
}

// A library panel (toolbar and tree) following the show's changes.
class LibraryTreeTest : public LibraryShowTest
{
protected:
    void SetUp() override
    {
        LibraryShowTest::SetUp();
        panel = std::make_unique<LibraryPanel>(&links);
    }
    void TearDown() override
    {
        // The panel follows the database, so it has to go before the base class closes the show
        // and deletes the database object.
        panel.reset();
        LibraryShowTest::TearDown();
    }
    LibraryTree& tree() { return panel->getTree(); }

    LibraryTreeItem& item(const juce::String& label)
    {
        auto* found = find(tree().getRoot(), label);
        EXPECT_NE(found, nullptr) << label;
        // A missing label is recorded as a failure and the root stands in for the item, so the
        // test runs on without a null reference. Later failures in the same test may just follow
        // from this one.
        return found != nullptr ? *found : tree().getRoot();
    }
    juce::StringArray selectedLabels()
    {
        juce::StringArray labels;
        for (const auto& e : tree().getSelection())
            labels.add(e.label);
        return labels;
    }
    void click(const juce::String& label, bool addToSelection = false)
    {
        auto& i = item(label);
        // Plays a real click in two steps, selection first and then the click callback. The second
        // argument of setSelected means "deselect the others", hence the negation.
        i.setSelected(true, !addToSelection);
        i.itemClicked(mouse(&tree(), 1));
    }

    FakeDevicesAndEditors links;
    std::unique_ptr<LibraryPanel> panel;
};
} // namespace

TEST_F(LibraryTreeTest, EmptyShowHasFourOpenSections)
{
    // Id 0 names no row, so this rebuild reveals nothing.
    tree().doRefresh(0);
    EXPECT_EQ(describe(tree().getRoot()), "Cue Lists/\nCues/\nPalettes/\nGroups/\n");
}

TEST_F(LibraryTreeTest, LooseItemsByNumberThenFoldersByName)
{
    // Numbers sort by value, so -2 comes before 9, and folder names sort with case, so "B" comes
    // before "a". "A" and "a" stay two separate folders.
    cuelist("Late", 9);
    cuelist("In B", 1, "B");
    cuelist("In a", 2, "a");
    cuelist("Early", -2);
    cuelist("In A", 5, "A");
    cuelist("Also A", 3, "A");
    look("Warm", 1, false, "A"); // the same folder name in another family
    look("Red", 1, true);
    group("Front", 2);
    group("", 1, "", {3}, false); // a tweak's private group is never listed
    LookModel temp;
    ASSERT_TRUE(temp.createLook("TEMP FOR EDITING", "", false, 5));
    // No refresh follows the writes in this test: the picture below has to come from the tree
    // keeping up by itself, with the temporary look left out.
    temp.setIntField("IsTemp", 1);

    for (auto* folder : {"A", "B", "a"})
        item(folder).setOpen(true);
    // Reached through its parent because find() would stop at the folder A under Cue Lists.
    // Closing it shows that two folders of one name keep separate open states.
    item("Cues").getSubItem(0)->setOpen(false);
    EXPECT_EQ(describe(tree().getRoot()), "Cue Lists/\n"
                                          "  -2 : Early\n"
                                          "  9 : Late\n"
                                          "  A/\n"
                                          "    3 : Also A\n"
                                          "    5 : In A\n"
                                          "  B/\n"
                                          "    1 : In B\n"
                                          "  a/\n"
                                          "    2 : In a\n"
                                          "Cues/\n"
                                          "  A+\n"
                                          "Palettes/\n"
                                          "  1 : Red\n"
                                          "Groups/\n"
                                          "  2 : Front\n");
    // Kinds and ids come with the labels.
    EXPECT_EQ(item("1 : Red").kind, libPalette);
    EXPECT_EQ(item("Cues").kind, libCueRoot);
    EXPECT_EQ(static_cast<LibraryTreeItem*>(item("Cues").getSubItem(0))->kind, libCueFolder);
}

TEST_F(LibraryTreeTest, OpennessSurvivesARebuildAndRevealOpensTheFolder)
{
    cuelist("One", 1, "Open");
    cuelist("Two", 2, "Closed"); // each new row's folder opens
    item("Closed").setOpen(false);
    tree().doRefresh(0);
    EXPECT_TRUE(item("Open").isOpen());
    EXPECT_FALSE(item("Closed").isOpen());

    // A new row's report opens its new folder; a rebuild without it keeps it closed.
    const int hidden = cuelist("Three", 3, "New");
    EXPECT_TRUE(item("New").isOpen());
    item("New").setOpen(false);
    tree().doRefresh(0);
    EXPECT_FALSE(item("New").isOpen());
    // The same call with the row's id instead of 0 opens the folder that holds it, and other
    // closed folders stay closed.
    tree().doRefresh(hidden);
    EXPECT_TRUE(item("New").isOpen());
    EXPECT_FALSE(item("Closed").isOpen());
    // A section root closed by hand opens again.
    item("Cue Lists").setOpen(false);
    // Folders closed by hand stay closed through this same call; section roots don't.
    tree().doRefresh(0);
    EXPECT_TRUE(item("Cue Lists").isOpen());
}

TEST_F(LibraryTreeTest, ClicksKeepTheSelectionToOneKind)
{
    cuelist("A", 1);
    cuelist("B", 2, "Folder");
    look("Cue", 1);
    item("Folder").setOpen(true);
    click("1 : A");
    // Items of one kind can be selected together even when they sit in different folders.
    click("2 : B", true);
    EXPECT_EQ(selectedLabels(), juce::StringArray({"1 : A", "2 : B"}));
    // A click on another kind wins over the older selection, even when it was meant to add: both
    // cuelists drop out and the cue stays alone.
    click("1 : Cue", true);
    EXPECT_EQ(selectedLabels(), juce::StringArray{"1 : Cue"});
    click("1 : A");
    // A folder counts as a kind of its own, apart from the items of its section.
    click("Folder", true);
    EXPECT_EQ(selectedLabels(), juce::StringArray{"Folder"});
    EXPECT_TRUE(links.groupsSelected.empty());
}

TEST_F(LibraryTreeTest, ClickingAGroupSelectsItsDevicesWhenTheDevicesWindowIsOpen)
{
    const int a = group("A", 1), b = group("B", 2), c = group("C", 3);
    tree().doRefresh(0);
    // With no device selection to talk to, groups select together like other items and nothing is
    // logged.
    links.devicesOpen = false;
    click("1 : A");
    click("2 : B", true);
    click("3 : C", true);
    EXPECT_EQ(selectedLabels(), juce::StringArray({"1 : A", "2 : B", "3 : C"}));
    EXPECT_TRUE(links.groupsSelected.empty());

    links.devicesOpen = true;
    // All three groups are selected at this point. With the devices window open, a click on a
    // group narrows the selection to that group, even when adding, and passes its id on: the log
    // goes from empty to {b}, then to {b, a}.
    click("2 : B", true);
    EXPECT_EQ(selectedLabels(), juce::StringArray{"2 : B"});
    EXPECT_EQ(links.groupsSelected, std::vector<int>{b});
    click("1 : A");
    EXPECT_EQ(links.groupsSelected, (std::vector<int>{b, a}));
    (void)c;
}

TEST_F(LibraryTreeTest, DoubleClickOpensEditorsButNeverFolders)
{
    const int list = cuelist("List", 1), cue = look("Cue", 2, false, "F"), palette = look("Pal", 3, true);
    group("G", 1);
    tree().doRefresh(0);
    const auto none = mouse(&tree(), 2);
    // Checked both closed and open, because the base TreeViewItem toggles a node on a double
    // click; a lost override would show up here.
    item("F").setOpen(false);
    item("F").itemDoubleClicked(none);
    EXPECT_FALSE(item("F").isOpen());
    item("F").setOpen(true);
    for (auto* label : {"1 : List", "2 : Cue", "3 : Pal", "1 : G", "F", "Cues"})
        item(label).itemDoubleClicked(none);
    EXPECT_TRUE(item("F").isOpen());
    // Palettes open through openLook as cues do. The group, the folder and the section root add
    // nothing to the log.
    EXPECT_EQ(links.opened,
              (std::vector<std::string>{"cuelist " + std::to_string(list), "look " + std::to_string(cue),
                                        "look " + std::to_string(palette)}));
}

TEST_F(LibraryTreeTest, DragTextsAndDropTargets)
{
    cuelist("List", 1, "LF");
    look("Cue", 1, false, "CF");
    look("Pal", 1, true, "PF");
    group("Grp", 1, "GF");
    for (auto* f : {"LF", "CF", "PF", "GF"})
        item(f).setOpen(true);
    struct Case
    {
        const char* label;
        const char* dragText;
        const char* accepts; // the drag text it takes, or ""
    };
    // Section roots and folders drag under one common text and accept just the item text of their
    // own section. Items drag under their kind and accept nothing.
    const Case cases[] = {
        {"Cue Lists", "LibraryWindowTree", "Cuelist"},
        {"LF", "LibraryWindowTree", "Cuelist"},
        {"1 : List", "Cuelist", ""},
        {"Palettes", "LibraryWindowTree", "Palette"},
        {"PF", "LibraryWindowTree", "Palette"},
        {"1 : Pal", "Palette", ""},
        {"Cues", "LibraryWindowTree", "Cue"},
        {"CF", "LibraryWindowTree", "Cue"},
        {"1 : Cue", "Cue", ""},
        {"Groups", "LibraryWindowTree", "Group"},
        {"GF", "LibraryWindowTree", "Group"},
        {"1 : Grp", "Group", ""},
    };
    for (const auto& c : cases)
    {
        auto& i = item(c.label);
        EXPECT_EQ(i.getDragSourceDescription().toString(), c.dragText) << c.label;
        // Six texts are tried on each row of the table. For "LF" just "Cuelist" must be accepted;
        // an empty accepts equals none of the six, so items must refuse them all. Folders refuse
        // the common folder text too, so a folder can't be dropped into another.
        for (auto* text : {"Cuelist", "Palette", "Cue", "Group", "LibraryWindowTree", "AvailableDevice"})
            EXPECT_EQ(i.isInterestedInDragSource(drag(text)), juce::String(text) == c.accepts)
                << c.label << " " << text;
    }
    EXPECT_EQ(tree().getRoot().getDragSourceDescription().toString(), "LibraryWindowTree");
}

TEST_F(LibraryTreeTest, DroppingMovesTheSelectedItemsIntoTheFolder)
{
    const int a = look("A", 1, false, "Old"), b = look("B", 2), c = look("C", 3, false, "Old");
    const int pal = look("P", 1, true, "Pals");
    look("D", 4, false, "Target");
    tree().doRefresh(0);
    item("Old").setOpen(true);
    click("1 : A");
    click("2 : B", true);
    click("3 : C", true);
    // The drag text gives just the kind; the rows to move come from the tree's selection, here one
    // loose cue and two from Old.
    item("Target").itemDropped(drag("Cue"), 0);
    // D was in Target from the start, so the ids are listed to count the moved rows alone.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Looks WHERE Folder='Target' AND LookID IN (?,?,?)", {a, b, c}), 3);
    EXPECT_TRUE(item("Target").isOpen()); // revealed by the rebuild
    // A and C were all that Old held, so its node goes once they have left.
    EXPECT_EQ(find(tree().getRoot(), "Old"), nullptr);

    click("1 : A");
    click("2 : B", true);
    // Dropping on a section root takes items out of their folder. Two empty folder names join to a
    // single ","; group_concat skips NULLs, so this also shows that the column holds empty text.
    item("Cues").itemDropped(drag("Cue"), 0);
    EXPECT_EQ(
        text("SELECT group_concat(Folder, ',') FROM Looks WHERE LookID IN (?,?) ORDER BY LookID", {a, b}),
        ",");
    EXPECT_FALSE(item("Pals").isInterestedInDragSource(drag("Cue")));
    EXPECT_EQ(text("SELECT Folder FROM Looks WHERE LookID=?", {pal}), "Pals");
}

TEST_F(LibraryTreeTest, SelectingFromOtherWindows)
{
    const int list = cuelist("List", 1, "Shows");
    const int cue = look("Cue", 1, false, "Closed");
    const int loose = look("Loose", 2);
    tree().doRefresh(0);
    item("Closed").setOpen(false);
    click("2 : Loose");
    // Selecting by id opens the closed folder around the row and replaces the earlier selection.
    tree().selectCue(cue);
    EXPECT_TRUE(item("Closed").isOpen());
    EXPECT_EQ(selectedLabels(), juce::StringArray{"1 : Cue"});
    // An id that isn't found must leave the current selection alone instead of clearing it.
    tree().selectCuelist(list + 100); // not listed
    tree().selectCue(list);           // a cuelist's id among the cues: none has it
    EXPECT_EQ(selectedLabels(), juce::StringArray{"1 : Cue"});
    tree().selectCuelist(list);
    EXPECT_EQ(selectedLabels(), juce::StringArray{"1 : List"});
    tree().selectCue(loose);
    EXPECT_EQ(selectedLabels(), juce::StringArray{"2 : Loose"});
    EXPECT_TRUE(links.groupsSelected.empty());
}

// "edit" that writes nothing (Cancel, a wrong selection, a section root) leaves the
// tree as it was, selection and all.
TEST_F(LibraryTreeTest, EditWithoutAChangeKeepsTheSelection)
{
    cuelist("Act", 1);
    cuelist("Finale", 2);
    struct Case
    {
        const char* what;
        juce::StringArray select;
        int answer; // button of the form, -1: no form expected
        // Title of the single box expected, or null when no box may appear at all.
        const char* box;
    };
    const Case cases[] = {
        {"Cancel", {"1 : Act"}, 1, "Editing cuelist..."},
        {"two items", {"1 : Act", "2 : Finale"}, -1, "Error"},
        {"a section root", {"Cue Lists"}, -1, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The first click replaces what the previous case left selected, and the others add to it.
        for (int i = 0; i < c.select.size(); ++i)
            click(c.select[i], i > 0);
        ASSERT_EQ(selectedLabels(), c.select);
        prompts.clear();
        // Queued just for the case that shows the form, so that no answer is left over for the
        // next one.
        if (c.answer >= 0)
            prompts.queueAnswer(c.answer);
        panel->buttonClicked(panel->editBtn);
        if (c.box != nullptr)
        {
            ASSERT_EQ(prompts.count(), 1u);
            EXPECT_EQ(prompts.requests()[0].title, c.box);
        }
        else
            EXPECT_EQ(prompts.count(), 0u);
        EXPECT_EQ(selectedLabels(), c.select);
        EXPECT_EQ(text("SELECT Name FROM Cuelists WHERE Number=1", {}), "Act");
    }
}

// The window on a real show: what it lists, and a rename and a delete through its
// toolbar landing in the database and in the tree.
TEST_F(LibraryShowTest, WindowRenamesAndDeletesThroughItsToolbar)
{
    const int act = cuelist("Act 1", 1, "Acts");
    const int warm = look("Warm", 2);
    look("Red", 1, true);
    FakeDevicesAndEditors links;
    // Taken before the window exists, so the check after closing shows that the window removed all
    // the observers it had added.
    const auto observersBefore = db->getNumObservers();
    // Nothing in the test deletes the window; closing it at the end is what ends it. The panel and
    // tree references taken from it must not be used after that.
    auto* window = new LibraryWindow(&links);
    ASSERT_EQ(libraryWindow, window);
    ASSERT_EQ(LibraryWindow::getOpenWindow(), window);
    window->setSize(400, 500);
    EXPECT_EQ(window->getName(), "Library");
    auto& panel = window->getPanel();
    auto& tree = panel.getTree();
    EXPECT_EQ(panel.getName(), "ColouredBox");
    EXPECT_EQ(panel.getToolbar().getBounds(), juce::Rectangle<int>(0, 0, panel.getWidth(), 40));
    EXPECT_EQ(tree.getBounds(), juce::Rectangle<int>(0, 40, panel.getWidth(), panel.getHeight() - 40));
    // Acts is closed here because its row was written before the window was built; a folder opens
    // by itself when a row is added while the tree is watching.
    EXPECT_EQ(describe(tree.getRoot()),
              "Cue Lists/\n  Acts+\nCues/\n  2 : Warm\nPalettes/\n  1 : Red\nGroups/\n");

    // Another window's change shows at once.
    const int list = cuelist("Act 2", 2);
    EXPECT_TRUE(describe(tree.getRoot()).contains("  2 : Act 2\n"));

    // Rename through "edit".
    window->selectCuelist(act);
    // The first text becomes the name and answer 0 confirms the form, where 1 cancels it. The row
    // keeps its number 1 and stays inside a folder, as the four spaces of indent below show.
    prompts.queueTexts({"Opening", "", "Acts"});
    prompts.queueAnswer(0);
    panel.buttonClicked(panel.editBtn);
    EXPECT_EQ(text("SELECT Name FROM Cuelists WHERE CuelistID=?", {act}), "Opening");
    EXPECT_TRUE(describe(tree.getRoot()).contains("    1 : Opening\n"));

    // Other windows read a drag through libraryWindow.
    window->selectCue(warm);
    auto* reader = LibraryWindow::getOpenWindow();
    auto& readTree = reader->getPanel().getTree();
    ASSERT_EQ(readTree.getNumSelectedItems(), 1);
    auto* dragged = dynamic_cast<LibraryTreeItem*>(readTree.getSelectedItem(0));
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(dragged->getDragSourceDescription().toString(), "Cue");
    EXPECT_EQ((int)dragged->id, warm);

    // Delete through "delete": asked, then gone from the show and the tree.
    prompts.clear();
    // The delete acts on the current selection, which is still the cue picked by selectCue above.
    // The list of boxes was cleared first, so entry 0 is this question.
    prompts.queueAnswer(0);
    panel.buttonClicked(panel.deleteBtn);
    EXPECT_EQ(prompts.requests().at(0).title, "Delete cue Warm");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Looks WHERE LookID=?", {warm}), 0);
    EXPECT_FALSE(describe(tree.getRoot()).contains("Warm"));

    // The window's picture: the toolbar above the rows.
    const auto image = panel.createComponentSnapshot(panel.getLocalBounds());
    EXPECT_EQ(image.getWidth(), panel.getWidth());
    (void)list;

    // The global pointer has to be null afterwards, since other windows reach the library through
    // it.
    window->closeButtonPressed();
    EXPECT_EQ(libraryWindow, nullptr);
    EXPECT_EQ(db->getNumObservers(), observersBefore);
    cuelist("After", 3); // no observer left to call
}
