#include "ui/SnapWindow.h"

#include "base/AppDescription.h"
#include "database/ThingModel.h"

#include "ui/ColourScheme.h"
#include "ui/WindowPlacement.h"

juce::Array<SnapWindow*> snapWindows;
bool windowSnapEnabled = true;
std::function<juce::Rectangle<int>()> SnapWindow::userAreaProvider;

juce::Rectangle<int> defaultWindowBounds(int type, juce::Rectangle<int> area, juce::Rectangle<int> current)
{
    const int X = area.getX(), Y = area.getY(), W = area.getWidth(), H = area.getHeight();
    const int c = W * 30 / 100;
    const int e = W * 15 / 100;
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

juce::Rectangle<int> snapWindowBounds(juce::Rectangle<int> proposed, juce::Rectangle<int> last,
                                      const juce::Array<juce::Rectangle<int>>& others, SnapEdges stretching,
                                      bool enabled)
{
    if (!enabled)
        return proposed;

    const int x = proposed.getX(), y = proposed.getY(), w = proposed.getWidth(), h = proposed.getHeight();
    const int r = x + w, b = y + h;
    const bool moving = w == last.getWidth() && h == last.getHeight();
    auto near = [](int distance) { return std::abs(distance) < 30; };

    int rx = x, ry = y, rw = w, rh = h;
    bool fired = false;
    for (const auto& o : others)
    {
        const int ox = o.getX(), oy = o.getY(), oR = o.getRight(), oB = o.getBottom();
        const bool verticallyApart = y > oB || b < oy;
        const bool horizontallyApart = x > oR || r < ox;
        const bool leftToRight = !verticallyApart && near(x - oR);
        const bool rightToLeft = !verticallyApart && near(r - ox);
        const bool topToBottom = !horizontallyApart && near(y - oB);
        const bool bottomToTop = !horizontallyApart && near(b - oy);

        if (rightToLeft && moving)
            rx = ox - w;
        else if (leftToRight)
            rx = oR;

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
    lastBounds = bounds;
}

SnapWindow::SnapWindow(SnapWindowType type, const juce::String& name, int titleBarButtons, bool)
    : juce::DocumentWindow(name, lightestColour,
                           ProgramKind::isPlayer() ? titleBarButtons : juce::DocumentWindow::allButtons,
                           true),
      windowType(type)
{
    constrainer = std::make_unique<SnapConstrainer>(*this);
    setConstrainer(constrainer.get());
    snapWindows.add(this);
    setTitleBarHeight(20);
    setResizable(true, false);
    if (keyListener != nullptr)
    {
        addedKeyListener = keyListener;
        addKeyListener(addedKeyListener);
    }
    positionSettingName = name.removeCharacters(" ") + "Pos";
    loadWindowBounds(false);
    watchPosition();
}

void SnapWindow::watchPosition()
{
    // Runs only while a moved or resized window's position waits to be saved.
    if (!isTimerRunning())
        startTimer(250);
}

SnapWindow::~SnapWindow()
{
    stopTimer();
    if (addedKeyListener != nullptr)
        removeKeyListener(addedKeyListener);
    snapWindows.removeFirstMatchingValue(this);
    setConstrainer(nullptr);
    constrainer.reset();
}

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
    if (isMinimised() || isFullScreen())
        return;
    const auto bounds = getBounds();
    const auto pulled = WindowPlacement::pulledOnto(bounds, userArea(bounds));
    if (pulled != bounds)
        setBounds(pulled);
}

void SnapWindow::broughtToFront()
{
    DocumentWindow::broughtToFront();
    pullOntoScreen();
}

void SnapWindow::loadWindowBounds(bool useDefault)
{
    const auto area = userArea({});

    // A show setting; with no show open ThingModel reads nothing.
    const auto saved = ThingModel().getStringThing(positionSettingName, {});
    if (useDefault || saved.isEmpty())
    {
        setBounds(defaultWindowBounds(windowType, area, getBounds()));
    }
    else
    {
        restoreWindowStateFromString(saved);
        const auto restored = getBounds();
        setBounds(restored.getX(), restored.getY(), juce::jmax(300, restored.getWidth()),
                  juce::jmax(200, restored.getHeight()));
        pullOntoScreen();
    }
    constrainer->setBoundsForComponent(this, getBounds(), false, false, false, false);
}

void SnapWindow::savePositionIfChanged()
{
    // The player restores the positions the main program saved, but never stores its own.
    if (ProgramKind::isPlayer())
        return;
    if (!positionChanged || juce::ModifierKeys::getCurrentModifiersRealtime().isLeftButtonDown())
        return;
    positionChanged = false;
    ThingModel().setStringThing(positionSettingName, getWindowStateAsString());
}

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
    setBackgroundColour(lightestColour);
    repaint();
}

void SnapWindow::resized()
{
    DocumentWindow::resized();
    positionChanged = true;
    watchPosition();
}

void SnapWindow::moved()
{
    DocumentWindow::moved();
    positionChanged = true;
    watchPosition();
}
