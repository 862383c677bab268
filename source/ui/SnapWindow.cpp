/*
 * Gives windows their default places, snaps them to each other's edges while they are moved or
 * stretched, and keeps their places in the show's settings. Living windows are listed in
 * snapWindows, through which SnapConstrainer learns the bounds of the others. Construction
 * restores a stored place or falls back to a default; later moves set positionChanged and start a
 * timer, whose ticks write the place once the mouse button is up. The free functions work on plain
 * rectangles and touch no window.
 */
#include "ui/SnapWindow.h"

#include "base/AppDescription.h"
#include "database/TalvoDatabase.h"
#include "database/ThingModel.h"

#include "ui/ColourScheme.h"
#include "ui/MainWindowKeys.h"
#include "ui/WindowPlacement.h"

// Does not own the windows: the constructor adds a window and the destructor takes it out.
juce::Array<SnapWindow*> snapWindows;
bool windowSnapEnabled = true;
// When set, its answer replaces the lookup of displays in userArea.
std::function<juce::Rectangle<int>()> SnapWindow::userAreaProvider;

// Three columns: c on the left, f in the middle, e on the right. In an area of 2000 by 1000, c is
// 600; type 0 takes its top 300 rows and type 2 the 700 below. A type without a case keeps its
// current bounds.
juce::Rectangle<int> defaultWindowBounds(int type, juce::Rectangle<int> area, juce::Rectangle<int> current)
{
    const int X = area.getX(), Y = area.getY(), W = area.getWidth(), H = area.getHeight();
    const int c = W * 30 / 100;
    // The library's column keeps the width it has on a 1920-pixel screen: narrower,
    // its toolbar buttons no longer show their texts.
    const int e = juce::jmin(W, juce::jmax(W * 15 / 100, minimumLibraryWidth));
    const int f = W - c - e;
    switch (type)
    {
    case 0:
        return {X, Y, c, H * 3 / 10};
    case 1:
        return {X + W - e, Y, e, H};
    case 2:
        return {X, Y + H * 3 / 10, c, H * 7 / 10};
    case 3:
    case 4:
    case 5:
    case 7:
        return {X + c, Y, f, H};
    case 6:
        return {X + c, Y + H / 2, f, H / 2};
    default:
        return current;
    }
}

// Moves a window that overlaps the main window to its right or below it. In an area of 1920 by
// 1080 with the main window at {0, 0, 1000, 700}, there are 920 pixels to the right and 380 below,
// so a window {100, 100, 800, 600} goes to x 1000 and keeps its y and size.
juce::Rectangle<int> clearOfMainWindow(juce::Rectangle<int> window, juce::Rectangle<int> mainWindow,
                                       juce::Rectangle<int> area)
{
    if (!window.intersects(mainWindow) || area.isEmpty())
        return window;
    // Cut to the area first, so that in the jlimit calls below the upper limit cannot fall under
    // the lower one.
    auto placed = window.withSize(juce::jmin(window.getWidth(), area.getWidth()),
                                  juce::jmin(window.getHeight(), area.getHeight()));
    const int roomRight = area.getRight() - mainWindow.getRight();
    const int roomBelow = area.getBottom() - mainWindow.getBottom();
    // The right side wins if the window, or at least its minimum width, fits there, or if it has
    // no less room than below. The window then shrinks to the room there is.
    if (roomRight >= juce::jmin(placed.getWidth(), SnapWindow::minimumWidth) || roomRight >= roomBelow)
    {
        placed.setWidth(juce::jmin(placed.getWidth(), juce::jmax(0, roomRight)));
        placed.setX(mainWindow.getRight());
        placed.setY(juce::jlimit(area.getY(), area.getBottom() - placed.getHeight(), placed.getY()));
    }
    else
    {
        placed.setHeight(juce::jmin(placed.getHeight(), juce::jmax(0, roomBelow)));
        placed.setY(mainWindow.getBottom());
        placed.setX(juce::jlimit(area.getX(), area.getRight() - placed.getWidth(), placed.getX()));
    }
    return placed;
}

// Compares the proposed rectangle with the others and pulls edges that nearly meet together. The
// distances are taken from the proposed bounds throughout, so with several neighbours a later one
// in the list overwrites what an earlier one set for the same edge.
juce::Rectangle<int> snapWindowBounds(juce::Rectangle<int> proposed, juce::Rectangle<int> last,
                                      const juce::Array<juce::Rectangle<int>>& others, SnapEdges stretching,
                                      bool enabled)
{
    if (!enabled)
        return proposed;

    const int x = proposed.getX(), y = proposed.getY(), w = proposed.getWidth(), h = proposed.getHeight();
    const int r = x + w, b = y + h;
    // An unchanged size means the window is being moved; otherwise one of its edges is being
    // stretched.
    const bool moving = w == last.getWidth() && h == last.getHeight();
    // Counts gaps and overlaps alike: 29 pixels snap, 30 do not.
    auto near = [](int distance) { return std::abs(distance) < 30; };

    int rx = x, ry = y, rw = w, rh = h;
    bool fired = false;
    for (const auto& o : others)
    {
        const int ox = o.getX(), oy = o.getY(), oR = o.getRight(), oB = o.getBottom();
        // Edges attract if the windows overlap or touch along the other axis, so a window placed
        // diagonally from another does not snap to it.
        const bool verticallyApart = y > oB || b < oy;
        const bool horizontallyApart = x > oR || r < ox;
        const bool leftToRight = !verticallyApart && near(x - oR);
        const bool rightToLeft = !verticallyApart && near(r - ox);
        const bool topToBottom = !horizontallyApart && near(y - oB);
        const bool bottomToTop = !horizontallyApart && near(b - oy);

        // A moved window keeps its width: with its right edge near the other's left edge, its x
        // becomes ox - w. With the other's right edge at 600, a proposed x of 615 becomes 600.
        if (rightToLeft && moving)
            rx = ox - w;
        else if (leftToRight)
            rx = oR;

        // A stretched window changes its width so that the opposite edge stays put. With x 615,
        // width 400 and the other's right edge at 600, the width becomes 415 and x 600, and the
        // right edge remains at 1015.
        if (rightToLeft && stretching.right)
            rw = w - (r - ox);
        else if (leftToRight && stretching.left)
            rw = w + (x - oR);

        if (topToBottom)
        {
            ry = oB;
            if (stretching.top)
                rh = h + (y - oB);
        }
        // Not an else: if both top and bottom are near while moving, the bottom edge decides, as
        // it is written last.
        if (bottomToTop)
        {
            if (moving)
                ry = oy - h;
            if (stretching.bottom)
                rh = h - (b - oy);
        }
        fired = fired || leftToRight || rightToLeft || topToBottom || bottomToTop;
    }
    return fired ? juce::Rectangle<int>(rx, ry, rw, rh) : proposed;
}

// Called with the proposed bounds before they are applied, and changes them in place.
void SnapConstrainer::checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>&,
                                  const juce::Rectangle<int>&, bool isStretchingTop, bool isStretchingLeft,
                                  bool isStretchingBottom, bool isStretchingRight)
{
    juce::Array<juce::Rectangle<int>> others;
    for (auto* window : snapWindows)
        if (window != &owner)
            others.add(window->getBounds());
    bounds = snapWindowBounds(bounds, lastBounds, others,
                              {isStretchingTop, isStretchingLeft, isStretchingBottom, isStretchingRight},
                              windowSnapEnabled);
    // Remembers the snapped result, whose size tells the next call whether the window is being
    // moved or stretched.
    lastBounds = bounds;
}

SnapWindow::SnapWindow(SnapWindowType type, const juce::String& name, int titleBarButtons, bool)
    : juce::DocumentWindow(name, lightestColour,
                           ProgramKind::isPlayer() ? titleBarButtons : juce::DocumentWindow::allButtons,
                           true),
      windowType(type)
{
    // Has to exist before loadWindowBounds, which passes the first bounds through it.
    constrainer = std::make_unique<SnapConstrainer>(*this);
    setConstrainer(constrainer.get());
    snapWindows.add(this);
    setTitleBarHeight(20);
    setResizable(true, false);
    if (keyListener != nullptr)
    {
        // Remembered so that the destructor removes the same listener even if keyListener has
        // changed since.
        addedKeyListener = keyListener;
        addKeyListener(addedKeyListener);
    }
    // "Cue List" gives the setting "CueListPos". Both names must be set before loadWindowBounds
    // looks them up.
    positionSettingName = storedName(type, name).removeCharacters(" ") + "Pos";
    translatedSettingName = name.removeCharacters(" ") + "Pos";
    loadWindowBounds(false);
    watchPosition();
}

// A running timer is left alone: starting it again at each move would put off its tick for as long
// as the moves go on.
void SnapWindow::watchPosition()
{
    // Runs only while a moved or resized window's position waits to be saved.
    if (!isTimerRunning())
        startTimer(250);
}

SnapWindow::~SnapWindow()
{
    MainWindowKeys::takeOverLaterFrom(*this);
    stopTimer();
    if (addedKeyListener != nullptr)
        removeKeyListener(addedKeyListener);
    snapWindows.removeFirstMatchingValue(this);
    // The base window keeps a plain pointer to the constrainer and is destroyed after this body,
    // so the pointer is cleared before the object goes.
    setConstrainer(nullptr);
    constrainer.reset();
}

// Tries the provider, the display the window is on, the primary display and then the first one
// listed. With no display at all the result is empty, which clearOfMainWindow takes as a reason to
// leave a window where it is.
juce::Rectangle<int> SnapWindow::userArea(juce::Rectangle<int> window)
{
    if (userAreaProvider)
        return userAreaProvider();
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    if (!window.isEmpty())
        if (auto* display = displays.getDisplayForRect(window))
            return display->userArea;
    if (auto* display = displays.getPrimaryDisplay())
        return display->userArea;
    if (!displays.displays.isEmpty())
        return displays.displays.getReference(0).userArea; // none flagged as main
    return {};
}

void SnapWindow::pullOntoScreen()
{
    // In these two states the bounds are not the ones the window returns to, so they are left
    // alone.
    if (isMinimised() || isFullScreen())
        return;
    const auto bounds = getBounds();
    const auto pulled = WindowPlacement::pulledOnto(bounds, userArea(bounds));
    if (pulled != bounds)
        setBounds(pulled);
}

// A window that took its place from the show stays there unless the caller overrides it. The first
// visible main window in the list decides; without one nothing moves.
void SnapWindow::keepClearOfMainWindow(bool evenOverAStoredPlace)
{
    if ((tookStoredPlace && !evenOverAStoredPlace) || windowType == snapMainWindow)
        return;
    for (auto* window : snapWindows)
        if (window->windowType == snapMainWindow && window->isVisible())
        {
            const auto bounds = getBounds();
            const auto clear = clearOfMainWindow(bounds, window->getBounds(), userArea(bounds));
            if (clear != bounds)
                setBounds(clear);
            return;
        }
}

void SnapWindow::broughtToFront()
{
    DocumentWindow::broughtToFront();
    pullOntoScreen();
}

void SnapWindow::loadWindowBounds(bool useDefault)
{
    const auto area = userArea({});

    // Show settings; with no show open ThingModel reads nothing.
    ThingModel things;
    // `name` follows the setting the text came from, because the screen is looked up under the
    // same name below.
    auto name = positionSettingName;
    auto saved = things.getStringThing(name, {});
    // A show saved while another language was chosen kept the places under the
    // translated titles.
    if (saved.isEmpty() && translatedSettingName != positionSettingName)
        saved = things.getStringThing(name = translatedSettingName, {});
    // The order matters: restoreWindowState moves the window, so it comes last and runs after the
    // other tests have accepted the saved text. If it cannot read the text, the default place is
    // used.
    tookStoredPlace =
        !(useDefault || saved.isEmpty() || (hasDefaultPlace() && savedForAnotherScreen(name, area)) ||
          !restoreWindowState(saved));
    if (!tookStoredPlace)
        setBounds(defaultWindowBounds(windowType, area, getBounds()));
    // Passes the loaded bounds through checkBounds to set lastBounds. Otherwise the first drag
    // would be compared with an older size and taken for a stretch.
    constrainer->setBoundsForComponent(this, getBounds(), false, false, false, false);
}

// Returns false for unreadable text before the window is touched.
bool SnapWindow::restoreWindowState(const juce::String& text)
{
    const auto state = WindowPlacement::parseState(text);
    if (!state)
        return false;
    // Held to the screen before the window takes any of it: a window laid out at a
    // stored size of millions of pixels never comes back.
    const auto held = WindowPlacement::heldTo(*state, userArea(state->bounds), {minimumWidth, minimumHeight});
    restoreWindowStateFromString(held.toText());
    const auto restored = getBounds();
    // Raises a small stored size to the minimum. The larger window may then reach past the
    // screen's edge, so it is pulled back afterwards.
    setBounds(restored.getX(), restored.getY(), juce::jmax(minimumWidth, restored.getWidth()),
              juce::jmax(minimumHeight, restored.getHeight()));
    pullOntoScreen();
    return true;
}

// Depends on the order of the enum: a new type placed before snapPatchWindow counts as having a
// default place.
bool SnapWindow::hasDefaultPlace() const
{
    return windowType <= snapPatchWindow;
}

juce::String SnapWindow::screenSettingName(const juce::String& positionName)
{
    return positionName + "Screen";
}

// The names become setting keys, so changing one cuts off the places that shows hold under the old
// key.
juce::String SnapWindow::storedName(int type, const juce::String& title)
{
    // The window's own name, whatever language its title is shown in: a change of
    // language keeps the layout.
    switch (type)
    {
    case snapMainWindow:
        return "Ombra";
    case snapLibraryWindow:
        return "Library";
    case snapDeviceBrowser:
        return "Device Browser";
    case snapProgrammerWindow:
        return "Programmer";
    case snapCuelistEditor:
        return "Cue List";
    case snapShowControlWindow:
        return ProgramKind::isPlayer() ? "Ombra Show Player" : "Show Control";
    case snapDmxOutputWindow:
        return "DMX Output";
    case snapPatchWindow:
        return "Patch Window";
    case snapConnectionDialog:
        return "Connection Properties";
    case snapPreferencesWindow:
        return "Preferences";
    case snapStandaloneExportWindow:
        return "LINK Mk2 Standalone Playback";
    default:
        return title; // a help page's own title
    }
}

bool SnapWindow::savedForAnotherScreen(const juce::String& positionName, juce::Rectangle<int> area) const
{
    // Positions saved without their screen come from a screen we know nothing of.
    const auto screen = ThingModel().getStringThing(screenSettingName(positionName), {});
    if (screen.isEmpty())
        return true;
    const auto saved = juce::Rectangle<int>::fromString(screen);
    // Compares sizes, not positions: 1920 by 1080 at x 0 and at x 1920 count as the same screen.
    return saved.getWidth() != area.getWidth() || saved.getHeight() != area.getHeight();
}

void SnapWindow::savePositionIfChanged()
{
    // The player restores the positions the main program saved, but never stores its own.
    if (ProgramKind::isPlayer())
        return;
    // While the left button is down the window may still be moving; the flag stays set and a later
    // tick tries again.
    if (!positionChanged || juce::ModifierKeys::getCurrentModifiersRealtime().isLeftButtonDown())
        return;
    // Cleared before the write and set again below if the show was busy.
    positionChanged = false;
    // Nobody asked for this write: another program's lock on the show neither holds
    // the window nor brings up a box; the place is saved on a later tick.
    const TalvoDatabase::UntoldBusy untold;
    ThingModel things;
    // Saved under the language-independent name, which the next load tries first, even if the
    // place was read under the translated one.
    things.setStringThing(positionSettingName, getWindowStateAsString());
    // The screen the layout was made on: on one of another size the windows take the
    // default layout for it, rather than being pulled on top of each other.
    things.setStringThing(screenSettingName(positionSettingName), userArea({}).toString());
    if (untold.busyMet())
        positionChanged = true;
}

// Keeps ticking while a place waits for the button or for a busy show, and stops once it is
// written.
void SnapWindow::timerCallback()
{
    savePositionIfChanged();
    // Still changed: the mouse holds the window (or the player never saves).
    if (!positionChanged || ProgramKind::isPlayer())
        stopTimer();
}

void SnapWindow::lookAndFeelChanged()
{
    DocumentWindow::lookAndFeelChanged();
    // The window keeps the background colour it was given at construction, so a new colour has to
    // be handed to it.
    setBackgroundColour(lightestColour);
    repaint();
}

void SnapWindow::resized()
{
    DocumentWindow::resized();
    // Also reached when loadWindowBounds changes the size, so a default place is stored like one
    // chosen by hand.
    positionChanged = true;
    watchPosition();
}

// A move that keeps the size does not call resized(), so the change is marked here as well.
void SnapWindow::moved()
{
    DocumentWindow::moved();
    positionChanged = true;
    watchPosition();
}
