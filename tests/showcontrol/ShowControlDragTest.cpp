#include "app/AppGlobals.h"
#include "app/MainWindow.h"
#include "app/WindowPointers.h"
#include "database/GroupModel.h"
#include "database/LookModel.h"
#include "database/ShowControlModel.h"
#include "database/TalvoDatabase.h"
#include "database/TweakModel.h"
#include "showcontrol/ShowControlPanel.h"
#include "showcontrol/ShowControlWindow.h"
#include "support/ProgramScenario.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace
{
// The mouse of the real program: moves, presses, drags through the waypoints in steps
// and releases through the window's peer, the message loop running between the events
// as it does between those of a hand on the mouse.
class SteppedMouse
{
public:
    explicit SteppedMouse(ProgramScenario& p) : program(p) {}

    // A waypoint: a point of a component, in its own coordinates.
    struct At
    {
        juce::Component* component;
        juce::Point<int> point;
    };
    static At centreOf(juce::Component& c) { return {&c, c.getLocalBounds().getCentre()}; }

    void drag(juce::Component& from, const std::vector<At>& path)
    {
        auto* peer = from.getPeer();
        ASSERT_NE(peer, nullptr);
        auto inPeer = [peer](const At& at)
        { return peer->getComponent().getLocalPoint(at.component, at.point).toFloat(); };
        auto here = inPeer(centreOf(from));
        send(*peer, here, {});
        send(*peer, here, left());
        for (const auto& at : path)
        {
            const auto next = inPeer(at);
            for (int i = 1; i <= steps; ++i)
                send(*peer, here + (next - here) * ((float)i / (float)steps), left());
            here = next;
        }
        send(*peer, here, {});
    }

private:
    static juce::ModifierKeys left()
    {
        return juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
    }
    void send(juce::ComponentPeer& peer, juce::Point<float> at, juce::ModifierKeys mods)
    {
        // What the display's own press and release set: crossing events that come while
        // the button is down are then no release.
        juce::ModifierKeys::currentModifiers = mods;
        peer.handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, mods,
                              juce::MouseInputSource::defaultPressure,
                              juce::MouseInputSource::defaultOrientation, ++time);
        program.runUntil([] { return false; }, 10);
    }

    ProgramScenario& program;
    juce::int64 time = juce::Time::currentTimeMillis();
    static constexpr int steps = 6;
};

ShowControlPanel& showControlPanel()
{
    if (showControlWindow == nullptr)
        mainWindow->toggleWindow(9);
    return dynamic_cast<ShowControlWindow*>(showControlWindow)->getPanel();
}

// A look of device 1 at the level, as the programmer stores it.
int lookOfDevice1(int level)
{
    GroupModel group;
    EXPECT_TRUE(group.createGroup(true, "Dim " + juce::String(level), "", {1u}, -1));
    LookModel look;
    EXPECT_TRUE(look.createLook("Wash " + juce::String(level), "", false, -1));
    TweakModel tweak;
    EXPECT_TRUE(tweak.createTweak(look.id, group.id, -1));
    tweak.addAttributeValue(0, level); // the one channel of the generic dimmer
    return look.id;
}

void cellRow(int position, int lookId, bool button)
{
    ShowControlModel row;
    EXPECT_TRUE(row.createShowControl(lookId, -1));
    row.setIntField("PositionInGrid", position);
    row.setIntField("IsButton", button ? 1 : 0);
}

bool markedAsDropTarget(juce::Component& cell)
{
    return cell.findColour(juce::TextButton::buttonColourId) == juce::Colour(0x80ffff00);
}
} // namespace

// In edit mode a fader plays a look of 190 at 50 % (95 on the wire). Each kind of
// cell is dragged and released: onto another cell, back onto itself, outside the
// grid, onto another page tab, onto a panel that refuses it, and a fader whose name is
// being edited. Every drag ends with its mouse-up: a drag onto another cell moves it
// there, no drag, drop mark or drag-over state is left, no button is lit or darkened
// by it, the next click reaches the Properties' name field, and the fader plays on.
TEST(ShowControlDrag, EveryDragEndsWithItsMouseUp)
{
    ProgramScenario program;
    program.start(program.makeShow("Drag.omb"));
    const int wash = lookOfDevice1(190);
    cellRow(0, wash, false);
    cellRow(1, lookOfDevice1(10), false);
    cellRow(0, lookOfDevice1(20), true);
    cellRow(1, lookOfDevice1(30), true);
    TalvoDatabase::getInstance()->execQuery(
        "INSERT INTO Snapshots (Name, PositionInGrid) VALUES ('Opening', 0), ('Encore', 10)");
    auto& panel = showControlPanel();
    // Away from the display's own pointer: windows that come and go under it (a drag's
    // image, other tests' windows) send it crossing events without a button, which the
    // window would take for the release of the drag it is given.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
    const auto pointer = juce::Desktop::getMousePosition();
    const juce::Rectangle<int> place(
        pointer.x > screen.getCentreX() ? screen.getX() : screen.getRight() - 1000,
        pointer.y > screen.getCentreY() ? screen.getY() : screen.getBottom() - 760, 1000, 760);
    showControlWindow->setBounds(place);
    auto& strip = panel.getFaders();
    auto& buttons = panel.getButtons();
    auto& snapshots = panel.getSnapshots();
    auto& prefs = panel.getPrefs();
    // The window where the display has put it: the drag's screen positions hold still.
    ASSERT_TRUE(program.runUntil(
        [&]
        {
            auto* peer = showControlWindow->getPeer();
            return panel.isShowing() && peer != nullptr && peer->getBounds() == place;
        }));
    auto fader = [&](bool playsWash) -> ShowControlSlider&
    {
        for (auto& f : strip.getFaders())
            if (f->isBound() && (f->lookId == wash) == playsWash)
                return *f;
        return *strip.getFaders().back();
    };
    fader(true).setValue(128, juce::sendNotificationSync);
    ASSERT_TRUE(program.dmx.waitForChannel(1, 95));
    panel.setEditMode(true);

    auto boundButton = [&](int nth) -> juce::Component&
    {
        for (auto& b : buttons.getButtons())
            if (b->isBound() && nth-- == 0)
                return *b;
        return *buttons.getButtons().back();
    };
    auto boundSnapshot = [&](int nth) -> juce::Component&
    {
        for (auto& c : snapshots.getCells())
            if (c->getSnapshot() != nullptr && nth-- == 0)
                return *c;
        return *snapshots.getCells().back();
    };
    using Path = std::vector<SteppedMouse::At>;
    auto onto = [](juce::Component& c) { return Path{SteppedMouse::centreOf(c)}; };
    auto outAndBack = [](juce::Component& c)
    {
        const auto centre = c.getLocalBounds().getCentre();
        return Path{{&c, centre + juce::Point<int>(0, 40)}, {&c, centre}};
    };
    auto secondTab = [](juce::TabbedComponent& pages) -> juce::Component&
    { return *pages.getTabbedButtonBar().getTabButton(1); };
    SteppedMouse mouse(program);
    // The fader shows in the name field, which has the keyboard: the press that starts
    // the drag takes the keyboard, and the name is written as the drag begins.
    auto editingItsName = [&]
    {
        auto& f = fader(true);
        if (!f.selected)
            ProgramScenario::click(f);
        program.runUntil([] { return false; }, 50);
        ProgramScenario::click(prefs.nameEditor);
        program.runUntil([&] { return prefs.nameEditor.hasKeyboardFocus(true); }, 2000);
    };

    struct Case
    {
        const char* what;
        std::function<juce::Component&()> source;
        std::function<Path()> path;
        bool moves; // the source takes the place of the cell it is dropped on
        std::function<void()> before = nullptr;
    };
    const Case cases[] = {
        {"the playing fader onto the other fader", [&]() -> juce::Component& { return fader(true); },
         [&] { return onto(fader(false)); }, true},
        {"the other fader onto the playing one", [&]() -> juce::Component& { return fader(false); },
         [&] { return onto(fader(true)); }, true},
        {"the playing fader back onto itself", [&]() -> juce::Component& { return fader(true); },
         [&] { return outAndBack(fader(true)); }, false},
        {"the playing fader onto another page tab", [&]() -> juce::Component& { return fader(true); },
         [&] { return onto(secondTab(strip)); }, false},
        {"the playing fader outside the grid", [&]() -> juce::Component& { return fader(true); },
         [&] { return onto(panel.getMasters()); }, false},
        {"the playing fader onto the buttons, which refuse it",
         [&]() -> juce::Component& { return fader(true); }, [&] { return onto(boundButton(0)); }, false},
        {"the playing fader, its name being edited, onto the other fader",
         [&]() -> juce::Component& { return fader(true); }, [&] { return onto(fader(false)); }, true,
         editingItsName},
        {"a button onto another button", [&]() -> juce::Component& { return boundButton(0); },
         [&] { return onto(boundButton(1)); }, true},
        {"a button back onto itself", [&]() -> juce::Component& { return boundButton(0); },
         [&] { return outAndBack(boundButton(0)); }, false},
        {"a button onto another page tab", [&]() -> juce::Component& { return boundButton(0); },
         [&] { return onto(secondTab(buttons)); }, false},
        {"a button onto the playing fader, which refuses it",
         [&]() -> juce::Component& { return boundButton(1); }, [&] { return onto(fader(true)); }, false},
        {"a snapshot onto another snapshot", [&]() -> juce::Component& { return boundSnapshot(0); },
         [&] { return onto(boundSnapshot(1)); }, true},
        {"a snapshot back onto itself", [&]() -> juce::Component& { return boundSnapshot(1); },
         [&] { return outAndBack(boundSnapshot(1)); }, false},
        {"a snapshot onto the playing fader, which refuses it",
         [&]() -> juce::Component& { return boundSnapshot(0); }, [&] { return onto(fader(true)); }, false},
    };

    // A cell's place: its index in its panel's list, whatever the layout.
    auto slotOf = [&](juce::Component* c)
    {
        for (size_t i = 0; i < strip.getFaders().size(); ++i)
            if (strip.getFaders()[i].get() == c)
                return (int)i;
        for (size_t i = 0; i < buttons.getButtons().size(); ++i)
            if (buttons.getButtons()[i].get() == c)
                return (int)i;
        for (size_t i = 0; i < snapshots.getCells().size(); ++i)
            if (snapshots.getCells()[i].get() == c)
                return (int)i;
        return -1;
    };
    // The display is shared with other tests' windows, which may take its keyboard at
    // any moment, also just after a click gave it to the name field. A click that loses
    // the keyboard so is made again; one the window kept the keyboard through must have
    // given it to the field.
    auto clickTakesTheKeyboard = [&]
    {
        auto* peer = prefs.nameEditor.getPeer();
        for (int attempt = 0; peer != nullptr && attempt < 5; ++attempt)
        {
            if (attempt > 0)
                ProgramScenario::click(prefs.nameEditor);
            if (program.runUntil([&] { return prefs.nameEditor.hasKeyboardFocus(true); }, 5000))
                return true;
            if (peer->isFocused())
                return false;
        }
        return false;
    };
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto& animator = juce::Desktop::getInstance().getAnimator();
        program.runUntil([&] { return !animator.isAnimating(); }, 5000); // the last move has ended
        if (c.before)
            c.before();
        std::vector<bool> lit;
        for (auto& b : buttons.getButtons())
            lit.push_back(b->getToggleState());
        auto& from = c.source();
        const auto path = c.path();
        const int fromSlot = slotOf(&from);
        const int toSlot = slotOf(path.back().component);
        // The drag's points are taken from the layout when it starts: the panel must have
        // finished laying itself out (a loaded machine runs its updates late).
        auto placesNow = [&]
        {
            std::vector<juce::Rectangle<int>> places{from.getScreenBounds()};
            for (const auto& at : path)
                places.push_back(at.component->getScreenBounds());
            return places;
        };
        auto places = placesNow();
        for (int look = 0; look < 50; ++look)
        {
            program.runUntil([] { return false; }, 100);
            if (std::exchange(places, placesNow()) == places)
                break;
        }
        mouse.drag(from, path);
        EXPECT_TRUE(program.runUntil([&] { return !panel.isDragAndDropActive(); }));
        EXPECT_FALSE(source.isDragging());
        EXPECT_EQ(slotOf(&from), c.moves ? toSlot : fromSlot) << "the drop did not arrive where released";
        for (auto& f : strip.getFaders())
            EXPECT_FALSE(f->isDropTarget());
        EXPECT_FALSE(buttons.isDragOver());
        std::vector<bool> litAfter;
        for (auto& b : buttons.getButtons())
        {
            litAfter.push_back(b->getToggleState());
            EXPECT_FALSE(markedAsDropTarget(*b));
            EXPECT_FALSE(b->isDown());
        }
        EXPECT_EQ(litAfter, lit) << "a drag lit or darkened a button";
        for (auto& s : snapshots.getCells())
        {
            EXPECT_FALSE(markedAsDropTarget(*s));
            EXPECT_FALSE(s->isDown());
        }

        // The next click goes where it is made, and the fader plays on. It comes once a
        // refused cell's picture has flown back (on a loaded machine it flies late): an
        // operator's click lands on what the picture no longer covers.
        program.runUntil([&] { return !animator.isAnimating(); }, 10000);
        ProgramScenario::click(prefs.nameEditor);
        auto* under = source.getComponentUnderMouse();
        EXPECT_TRUE(under == &prefs.nameEditor || prefs.nameEditor.isParentOf(under));
        if (prefs.nameEditor.isEnabled())
            EXPECT_TRUE(clickTakesTheKeyboard());
        EXPECT_EQ(fader(true).getValue(), 128.0) << "the fader was set to OFF";
        EXPECT_FALSE(program.dmx.waitForChannel(1, 0, 500)) << "the fader's look was cut";
        if (fader(true).getValue() != 128.0)
            fader(true).setValue(128, juce::sendNotificationSync); // the next case starts playing
        EXPECT_TRUE(program.dmx.waitForChannel(1, 95));
    }
}
