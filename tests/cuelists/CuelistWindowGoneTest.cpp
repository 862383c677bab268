// The test's declarations come before the framework's X declarations, whose macros
// (Bool, None) would rename them; those are wanted for the window's X window.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "base/TermMsg.h"
#include "cuelists/CuelistTestSupport.h"
#include "cuelists/CuelistWindow.h"
#include "support/Eventually.h"

namespace
{
// Destroys the window's X window as another program does (`xdotool windowclose`),
// without a word to the framework.
void destroyXWindow(juce::Component& window)
{
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* peer = window.getPeer();
    ASSERT_NE(windowing, nullptr);
    ASSERT_NE(peer, nullptr);
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x = juce::X11Symbols::getInstance();
    x->xDestroyWindow(windowing->getDisplay(), (::Window)(juce::pointer_sized_uint)peer->getNativeHandle());
    x->xFlush(windowing->getDisplay());
}
} // namespace

using CuelistWindowGoneTest = CuelistShowTest;

// The editor's X window destroyed by another program while a drop is copied: the
// editor closes as its close button closes it, the copy is stopped and leaves nothing
// in the media folder, no event is written (into the editing copy or anywhere), and
// the console says why the file was not added. Left open, the editor lived on unseen:
// the file landed, an event was written into its copy, and its changes were asked
// about when the next show opened.
TEST_F(CuelistWindowGoneTest, AnEditorWhoseWindowIsDestroyedClosesAndItsDropLeavesNothing)
{
    const auto stored = makeCuelist("Main", {{200, 1.0f, 0.0f, 2.0f}});
    juce::Component::SafePointer<CuelistWindow> editor(new CuelistWindow(stored.id, &engineOfTest, nullptr));
    dropLongWavOn(editor->getTimeline());
    if (HasFatalFailure())
    {
        delete editor.getComponent();
        return;
    }
    takePendingConsoleText();

    destroyXWindow(*editor);
    const bool closed = eventually(
        [&]
        {
            pumpMessages(2);
            return editor == nullptr;
        },
        60000);
    if (!closed)
        delete editor.getComponent();
    EXPECT_TRUE(closed);
    pumpMessages(50);
    EXPECT_EQ(count("SELECT count(*) FROM AudioEvents"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Cuelists WHERE IsTemp=1"), 0);
    EXPECT_TRUE(mediaFolder().findChildFiles(juce::File::findFilesAndDirectories, false, "*").isEmpty());
    EXPECT_EQ(takePendingConsoleText().trimEnd(),
              "The audio file 'long.wav' was not added: its timeline closed before the file was "
              "copied into the media folder.");
}
