/*
 * Lets tests patch fixtures by simulated drag and drop or straight through the model, then read
 * the result back from the window, the database and the engine. A test opens the window, finds a
 * mode in the library tree, drags it over a channel, queues the form's texts and drops. The drop
 * reads the tree selection that the drag left behind, so the drag has to come first. Window, proxy
 * factory and engine live for one test and are torn down in that order.
 */
#pragma once

#include "database/TalvoDatabase.h"
#include "engine/DmxEngine.h"
#include "fixtures/FixtureLibraryTestSupport.h"
#include "fixtures/FixtureProxyFactory.h"
#include "support/ShellTestSupport.h"
#include "windows/PatchLibraryPanel.h"
#include "windows/PatchPanelGrid.h"
#include "windows/PatchWindow.h"
#include "windows/PatchedFixturesTbl.h"

#include <deque>

// Answers boxes like ScriptedPrompts and types the queued texts into a form's fields.
class TypingPrompts : public ScriptedPrompts
{
public:
    // Each field takes the next queued text, the first queued first. When the queue runs dry, the
    // remaining fields keep the text they came with, so a test can read a dialog's initial values.
    // Texts left over wait for the next form.
    int showForm(PromptRequest& request) override
    {
        for (auto& field : request.fields)
            if (!typed.empty())
            {
                field.text = typed.front();
                typed.pop_front();
            }
        // Copied after the typing: `forms` holds what was typed over the fields, not what they
        // showed at first.
        forms.push_back(request);
        return showPrompt(request);
    }
    void type(const juce::String& text) { typed.push_back(text); }
    // A form answered "OK" with these texts.
    void answerForm(std::initializer_list<juce::String> texts)
    {
        for (const auto& t : texts)
            type(t);
        // Answer 0 is the form's first button, 1 the cancel.
        queueAnswer(0);
    }

    std::vector<PromptRequest> forms;

private:
    std::deque<juce::String> typed;
};

// Counts the change reports of one table.
class ChangeCounter : public DbObserver
{
public:
    // Registered for exactly its own lifetime, so a counter declared after the setup ignores the
    // setup's changes.
    explicit ChangeCounter(const char* table) : table(table) { TalvoDatabase::getInstance()->addObs(this); }
    ~ChangeCounter() override { TalvoDatabase::getInstance()->deleteObs(this); }
    void dbChanged(const char* t, int, DbChangeType) override
    {
        // `table` is a juce::String, so this compares the characters and not the pointers.
        if (table == t)
            ++count;
    }
    juce::String table;
    int count = 0;
};

// The starter fixture library attached to a new show, with an open patch window.
class PatchWindowTest : public StarterLibraryTest
{
protected:
    // The starter library's 8-bit spot, and its channel count.
    static constexpr int spotStandard = spot8, spotStandardChannels = 12;

    // The base class comes first because `db` is used right after it. Engine and proxies are ready
    // before a test opens the window.
    void SetUp() override
    {
        StarterLibraryTest::SetUp();
        db->isOpen = true;
        engine = DmxEngine::instance();
        FixtureProxyFactory::getInstance()->initialiseFactory();
    }
    void TearDown() override
    {
        // The window goes while the factory and the engine still exist. Deleting null is harmless
        // for a test that never opened one.
        delete window;
        FixtureProxyFactory::deleteInstance();
        DmxEngine::deleteInstance();
        StarterLibraryTest::TearDown();
    }

    // Call this before grid(), table(), tree() or item(), which all go through `window`.
    void open()
    {
        window = new PatchWindow();
        window->setSize(1200, 800);
        grid().setSize(520, 360);
    }

    PatchPanelGrid& grid() { return window->getPatchPanel().getGrid(); }
    PatchedFixturesTbl& table() { return window->getTable(); }
    juce::TreeView& tree() { return window->getLibrary().getTree(); }

    // The tree item of a path of names below the hidden root, or null.
    AvailableTreeItem* item(std::initializer_list<const char*> path)
    {
        // Each name is looked up among the direct children of the item found before. A miss makes
        // every later step null too, an empty path gives the root, and of two equal names the
        // later one is returned.
        juce::TreeViewItem* at = tree().getRootItem();
        for (const char* name : path)
        {
            juce::TreeViewItem* found = nullptr;
            for (int i = 0; at != nullptr && i < at->getNumSubItems(); ++i)
                if (auto* sub = dynamic_cast<AvailableTreeItem*>(at->getSubItem(i));
                    sub != nullptr && sub->text == name)
                    found = sub;
            at = found;
        }
        return dynamic_cast<AvailableTreeItem*>(at);
    }

    // Drags the selected tree item onto the grid's cell of `channel` (from 0) and drops it.
    juce::DragAndDropTarget::SourceDetails dragDetails(int channel)
    {
        const auto cell = PatchPlacement::cellBounds(channel, PatchPlacement::cellWidth(grid().getWidth()),
                                                     PatchPlacement::cellHeight(grid().getHeight()));
        auto* source = item({})->getOwnerView();
        juce::var description = "AvailableDevice";
        // Without a selected item the default description above stays in use.
        if (auto* selected = dynamic_cast<AvailableTreeItem*>(tree().getSelectedItem(0)))
            description = selected->getDragSourceDescription();
        return {description, source, cell.getCentre().toInt()};
    }
    bool dragOver(AvailableTreeItem* mode, int channel, int copies = 1)
    {
        // The selection has to be made before dragDetails() reads it, and the copies set before
        // the grid works out its preview.
        mode->setSelected(true, true);
        window->getLibrary().getCopies().setValue(copies);
        const auto details = dragDetails(channel);
        if (!grid().isInterestedInDragSource(details))
            return false;
        grid().itemDragMove(details);
        return true;
    }
    void drop(int channel) { grid().itemDropped(dragDetails(channel)); }

    // One string per row with the fields joined by "|", such as "101|0|37".
    juce::StringArray rows(const char* sql)
    {
        juce::StringArray out;
        for (const auto& r : db->readRows<juce::String>(sql, {},
                                                        [](const CppSQLite3Query& q)
                                                        {
                                                            juce::String row;
                                                            for (int c = 0; c < q.numFields(); ++c)
                                                                row << (c > 0 ? "|" : "")
                                                                    << q.getTextField(c);
                                                            return row;
                                                        }))
            out.add(r);
        return out;
    }

    // Needs neither an open window nor queued answers. Universe and channel count from 0, and
    // universe -1 leaves the fixture unpatched. Returns the new row's id.
    int patch(int modeId, int universe, int channel, int device, const juce::String& name = "x")
    {
        PatchedFixtureModel p;
        p.createPatchedFixture(modeId, universe, channel, device, name);
        return p.id;
    }

    TempShellHome home;
    TypingPrompts typing;
    DmxEngine* engine = nullptr;
    PatchWindow* window = nullptr;
};
