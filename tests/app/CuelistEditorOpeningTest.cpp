/*
 * Plays one long operator session against the running program, checking that the cuelist editor
 * keeps the right cuelist, name and playback. A double-click in the library opens the editor, and
 * layerAt reads the engine's layer before and after each step. The blocks build on each other: the
 * second records and saves while the playback of the first goes on, and the third needs that
 * playback still running.
 */
#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "cuelists/CuelistWindow.h"
#include "database/CueModel.h"
#include "database/CuelistModel.h"
#include "database/LookModel.h"
#include "engine/EngineLocks.h"
#include "support/LibraryTreeItems.h"
#include "support/ProgramScenario.h"
#include "windows/LibraryPanel.h"
#include "windows/LibraryTree.h"
#include "windows/LibraryTreeItem.h"
#include "windows/LibraryWindow.h"

#include <gtest/gtest.h>

namespace
{
// A double-click on the library's item of that label, as the tree hands it on.
bool doubleClickInLibrary(ProgramScenario& program, const juce::String& label)
{
    auto* library = LibraryWindow::getOpenWindow();
    if (library == nullptr)
        return false;
    auto& tree = library->getPanel().getTree();
    // The predicate stores the item it finds, and the search repeats while messages run, so an
    // item that enters the tree late is still found.
    LibraryTreeItem* item = nullptr;
    if (!program.runUntil([&] { return (item = findItem(tree.getRoot(), label)) != nullptr; }))
        return false;
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // The 2 is the click count and the final false says the mouse was not dragged.
    const juce::MouseEvent e(source, {}, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &tree, &tree, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 2,
                             false);
    // The handler is called directly, so true means only that the item was found and told; callers
    // check the editor themselves.
    item->itemDoubleClicked(e);
    return true;
}

// Null while no cuelist window is open, so wait for it before calling layerAt, which dereferences
// the result unchecked.
CuelistWindow* editor()
{
    return dynamic_cast<CuelistWindow*>(cuelistWindow);
}

struct LayerAt
{
    int state, current, next;
    int64_t time;
};
// All four values are copied under the engine's lock, so they belong to the same moment and stay
// comparable after the engine moves on.
LayerAt layerAt()
{
    const juce::ScopedLock sl(engineCritSect);
    const auto& l = editor()->getLayer();
    return {(int)l.cuelistState, l.currentCue, l.nextCue, l.cuelistTime};
}
} // namespace

// In the program, as an operator goes: "Act 1" opened from the library and played;
// opened again from the library while it plays; recorded as cuelist 7 from the
// command line, a cue added and saved; then "Act 1" opened again into the playing
// editor.
TEST(CuelistEditorOpening, TheLibraryAndTheCommandLineKeepTheNameAndThePlayback)
{
    ProgramScenario program;
    const auto show = program.makeShow("Opening.omb");
    program.start(show);
    ASSERT_TRUE(program.runUntil([] { return LibraryWindow::getOpenWindow() != nullptr; }));

    LookModel look;
    ASSERT_TRUE(look.createLook("Look", "", false, 1));
    CuelistModel act;
    ASSERT_TRUE(act.createCuelist("Act 1", "", 1));
    for (int i = 0; i < 2; ++i)
    {
        CueModel cue;
        ASSERT_TRUE(cue.createCue(act.id, look.id));
        ASSERT_TRUE(act.moveCue(cue.id, 9999999));
        cue.setFloatField("FadeInTime", 1.0f);
        // The hold is long against the fade, which keeps playback in one cue while the steps below
        // compare current and next.
        cue.setFloatField("HoldTime", 60.0f);
    }

    ASSERT_TRUE(doubleClickInLibrary(program, "1 : Act 1"));
    ASSERT_TRUE(program.runUntil([] { return editor() != nullptr; }));
    // The edited cuelist's id is remembered because a fresh load could show the same name under
    // another id.
    const int copy = editor()->getTable().getEditCuelistId();
    editor()->getTimeline().getButton(0).triggerClick(); // go
    // Waiting until the clock is well past zero makes a restart visible: the time read later would
    // be smaller.
    ASSERT_TRUE(
        program.runUntil([] { return layerAt().state == cuelistRunning && layerAt().time > 500000; }));

    {
        SCOPED_TRACE("opened again while it plays");
        const auto before = layerAt();
        ASSERT_TRUE(doubleClickInLibrary(program, "1 : Act 1"));
        // Lets work queued by the double-click run first; otherwise a late reload would go
        // unnoticed.
        pumpMessages(50);
        const auto after = layerAt();
        EXPECT_EQ(after.state, cuelistRunning);
        EXPECT_EQ(after.current, before.current);
        EXPECT_EQ(after.next, before.next);
        EXPECT_GE(after.time, before.time) << "the clock goes on";
        EXPECT_EQ(editor()->getTable().getEditCuelistId(), copy);
        EXPECT_TRUE(program.boxes().empty());
    }
    {
        SCOPED_TRACE("rec cl 7, a cue added, saved");
        ASSERT_TRUE(program.typeLine("rec cl 7"));
        // Recording must move the editor to a new stored cuelist. This is an ASSERT because the
        // later checks tell the two apart by id.
        const int seven = editor()->getTable().getStoredCuelistId();
        ASSERT_NE(seven, act.id);
        ASSERT_TRUE(program.typeLine("a c 1"));
        ASSERT_TRUE(program.runUntil([] { return editor()->getTable().isModified(); }));
        // The click opens a question, so it is handed over as a step and the answering key is
        // arranged before runSteps is called.
        program.step(
            []
            {
                ProgramScenario::click(editor()->getTable().getToolbarButton("save"));
                return true;
            });
        program.pressOnNextBox(juce::KeyPress(juce::KeyPress::returnKey)); // "Yes"
        ASSERT_TRUE(program.runSteps());
        // The database is read only once the modified flag has cleared.
        ASSERT_TRUE(program.runUntil([] { return !editor()->getTable().isModified(); }));
        EXPECT_EQ(CuelistModel(seven).getName(), "Cuelist 7");
        // Two cues carried over from "Act 1" plus the added one make 3, while "Act 1" itself must
        // keep its 2.
        EXPECT_EQ(CuelistModel(seven).getCues().size(), 3u);
        EXPECT_EQ(CuelistModel(act.id).getName(), "Act 1");
        EXPECT_EQ(CuelistModel(act.id).getCues().size(), 2u);
        EXPECT_EQ(editor()->getName(), "[Cuelist] 'Cuelist 7'");
        EXPECT_EQ(editor()->getTimeline().getCuelistName(), "Cuelist 7");
        EXPECT_EQ(layerAt().state, cuelistRunning);
    }
    {
        SCOPED_TRACE("another cuelist opened while it plays");
        ASSERT_TRUE(doubleClickInLibrary(program, "1 : Act 1"));
        pumpMessages(50);
        EXPECT_EQ(editor()->getTable().getStoredCuelistId(), act.id);
        EXPECT_EQ(editor()->getName(), "[Cuelist] 'Act 1'");
        const auto after = layerAt();
        // Unlike reopening the same cuelist, loading a different one ends the playback; either
        // stopped or reset is accepted.
        EXPECT_TRUE(after.state == cuelistStopped || after.state == cuelistReset) << after.state;
    }
}
