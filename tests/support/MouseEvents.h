#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A left-button mouse event at `p` in `c`, as the window would route it to the component.
inline juce::MouseEvent mouseAt(juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(),
                            mods.withFlags(juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, &c, &c, now, p.toFloat(),
                            now, 1, false);
}

inline void clickAt(juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = {})
{
    c.mouseDown(mouseAt(c, p, mods));
    c.mouseUp(mouseAt(c, p, mods));
}

// The mouse as the window system delivers it: events through the peer of the window
// a component sits in, so that the component under the pointer and every mouse
// listener hear them as they would. Points are in the component's coordinates.
class PeerMouse
{
public:
    explicit PeerMouse(juce::Component& c) : component(c) {}

    void down(juce::Point<int> p)
    {
        send(p, {});
        send(p, left());
    }
    void drag(juce::Point<int> p) { send(p, left()); }
    void up(juce::Point<int> p) { send(p, {}); }
    // A press and release at one point.
    void click(juce::Point<int> p)
    {
        down(p);
        up(p);
    }

private:
    static juce::ModifierKeys left()
    {
        return juce::ModifierKeys().withFlags(juce::ModifierKeys::leftButtonModifier);
    }
    void send(juce::Point<int> p, juce::ModifierKeys mods)
    {
        auto* peer = component.getPeer();
        if (peer == nullptr)
            return;
        // What the display's own press and release set.
        juce::ModifierKeys::currentModifiers = mods;
        time += 50; // never a double click
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse,
                               peer->getComponent().getLocalPoint(&component, p).toFloat(), mods,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& component;
    juce::int64 time = juce::Time::currentTimeMillis();
};
