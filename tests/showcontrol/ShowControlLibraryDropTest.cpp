#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "database/GroupModel.h"
#include "database/LookModel.h"
#include "database/TweakModel.h"
#include "showcontrol/ShowControlPanel.h"
#include "showcontrol/ShowControlWindow.h"
#include "support/ProgramScenario.h"
#include "support/TestSupport.h"
#include "support/XKeys.h"
#include "windows/LibraryWindow.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
// Waits while the message loop runs, as the operator's hand takes its time.
void settle(ProgramScenario& program, int ms)
{
    program.runUntil([] { return false; }, ms);
}

// Makes the window take `bounds` and waits until the display has it there.
bool placed(ProgramScenario& program, juce::Component& window, juce::Rectangle<int> bounds)
{
    window.setBounds(bounds);
    return program.runUntil(
        [&]
        {
            auto* peer = window.getPeer();
            return window.isShowing() && peer != nullptr && peer->getBounds() == bounds;
        });
}

// The Library window, open with the show, opened again (it reads the show's looks as
// it opens) and placed at `bounds`; null after a failure.
LibraryWindow* libraryPlacedAt(ProgramScenario& program, juce::Rectangle<int> bounds)
{
    if (libraryWindow != nullptr)
        mainWindow->toggleWindow(3);
    mainWindow->toggleWindow(3);
    auto* library = LibraryWindow::getOpenWindow();
    return library != nullptr && placed(program, *library, bounds) ? library : nullptr;
}

// Where the look's row of the Library's tree lies on the screen, the row selected.
std::optional<juce::Point<int>> rowOfLook(ProgramScenario& program, LibraryWindow& library, int lookId)
{
    auto& tree = library.getPanel().getTree();
    library.selectCue(lookId);
    settle(program, 300); // the tree lays out its rows later
    auto* item = tree.getSelectedItem(0);
    if (item == nullptr)
        return std::nullopt;
    return tree.localPointToGlobal(item->getItemPosition(true).withHeight(item->getItemHeight()).getCentre());
}

// Drags with the real mouse: the button pressed at `from`, moved to `to` in `steps`
// moves `stepMs` apart, and let go there.
void drag(XInput& mouse, ProgramScenario& program, juce::Point<int> from, juce::Point<int> to, int steps,
          int stepMs)
{
    mouse.moveTo(from);
    settle(program, 100);
    mouse.leftButton(true);
    settle(program, stepMs);
    for (int step = 1; step <= steps; ++step)
    {
        mouse.moveTo(from + (to - from) * step / steps);
        settle(program, stepMs);
    }
    mouse.leftButton(false);
}
} // namespace

// A look of dimmer 1 at 200 is dragged with the real mouse from the Library window onto
// an empty show-control button in the other window, once as a hand drags (the button
// held, moved in steps) and once as a tool does (two moves at once, a click whose press
// and release come together). The drop binds the cell without playing it and leaves no
// drag-over state; one click on the cell, given as soon as the drop is done, then
// plays the look: the wire shows 200.
TEST(ShowControlLibraryDrop, TheFirstClickOnACellJustBoundFromTheLibraryPlaysIt)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput mouse;
    ASSERT_TRUE(mouse.available());
    ProgramScenario program;
    program.start(program.makeShow("Drop.omb"));
    const ProgrammerContentsDropped dropContents;
    ASSERT_TRUE(program.dmx.waitForChannel(1, 0));

    GroupModel group;
    ASSERT_TRUE(group.createGroup(true, "Dim", "", {1u}, -1));
    LookModel look;
    ASSERT_TRUE(look.createLook("Wash", "", false, -1));
    TweakModel tweak;
    ASSERT_TRUE(tweak.createTweak(look.id, group.id, -1));
    tweak.addAttributeValue(0, 200);

    auto* library = libraryPlacedAt(program, {0, 0, 300, 600});
    ASSERT_NE(library, nullptr);
    mainWindow->toggleWindow(9);
    ASSERT_NE(showControlWindow, nullptr);
    auto& buttons = dynamic_cast<ShowControlWindow*>(showControlWindow)->getPanel().getButtons();
    ASSERT_TRUE(placed(program, *showControlWindow, {320, 0, 1000, 760}));
    const auto from = rowOfLook(program, *library, look.id);
    ASSERT_TRUE(from.has_value());
    struct Style
    {
        const char* what;
        int steps, stepMs, clickHoldMs;
    };
    const Style styles[] = {{"a hand's drag", 12, 30, 50}, {"a tool's quick drag", 2, 0, 0}};
    for (size_t i = 0; i < std::size(styles); ++i)
    {
        const auto& style = styles[i];
        SCOPED_TRACE(style.what);
        auto& cell = *buttons.getButtons()[2 + i];
        ASSERT_FALSE(cell.isBound());
        const auto to = cell.getScreenBounds().getCentre();
        for (int attempt = 0; attempt < 3 && !cell.isBound(); ++attempt)
        {
            drag(mouse, program, *from, to, style.steps, style.stepMs);
            program.runUntil([&] { return cell.isBound(); }, 5000);
        }
        ASSERT_TRUE(cell.isBound()) << program.consoleText();
        EXPECT_FALSE(cell.getToggleState());
        EXPECT_FALSE(buttons.isDragOver());
        EXPECT_TRUE(program.dmx.waitForChannel(1, 0)) << "the drop played the look";

        // The operator clicks the cell once, at once: the picture of the dragged row
        // that fades out where the drop was must not take the click.
        mouse.click(to, style.clickHoldMs);
        EXPECT_TRUE(program.dmx.waitForChannel(1, 200)) << program.consoleText();
        EXPECT_TRUE(cell.getToggleState());
        mouse.click(to); // off again for the next drag
        EXPECT_TRUE(program.dmx.waitForChannel(1, 0));
    }
}

// A look dragged from the Library and let go where nothing takes it (the main window's
// "DMX Output" button): its picture slides back to the Library. The operator's click
// on the button, given at once where the drag was let go, opens the DMX Output window.
TEST(ShowControlLibraryDrop, TheFirstClickWhereADragWasTurnedDownCounts)
{
    if (!runningAloneOnOwnDisplay())
        return runAloneOnOwnDisplay();
    ignoreXErrorsLikeTheProgram();
    XInput mouse;
    ASSERT_TRUE(mouse.available());
    ProgramScenario program;
    program.start(program.makeShow("Refused.omb"));
    ASSERT_TRUE(program.dmx.waitForChannel(1, 0));
    LookModel look;
    ASSERT_TRUE(look.createLook("Wash", "", false, -1));

    auto* library = libraryPlacedAt(program, {0, 0, 300, 600});
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(placed(program, *mainWindow, {320, 0, 1000, 400}));
    ASSERT_EQ(monitorWindow, nullptr);
    const auto from = rowOfLook(program, *library, look.id);
    ASSERT_TRUE(from.has_value());
    const auto to = mainWindow->getButton(MainWindow::monitorSlot).getScreenBounds().getCentre();

    drag(mouse, program, *from, to, 12, 30);
    // The click comes once the program has taken the release (a loaded machine may read
    // both in one go, before anything the release started), and at once after that:
    // the picture has only begun to slide back.
    ASSERT_TRUE(
        program.runUntil([] { return !juce::Desktop::getInstance().getMainMouseSource().isDragging(); }));
    settle(program, 5);
    mouse.click(to, 50);
    EXPECT_TRUE(program.runUntil([] { return monitorWindow != nullptr && monitorWindow->isShowing(); }))
        << "the click was taken by the drag's picture";
}
