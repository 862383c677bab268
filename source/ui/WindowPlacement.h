#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// Keeps a window within reach: its title bar buttons and its edges must lie on the
// screen, whatever place was stored for it or left to it.
class WindowPlacement
{
public:
    // The window moved (and, when larger than the area, shrunk) so that it lies
    // wholly inside `area`; unchanged when it already does or the area is empty.
    static juce::Rectangle<int> pulledOnto(juce::Rectangle<int> window, juce::Rectangle<int> area);

    // A window-state text as windows write it: "[fs ]x y w h[ frame t l b r]".
    struct StoredState
    {
        bool fullScreen = false;
        juce::Rectangle<int> bounds;
        std::optional<juce::BorderSize<int>> frame;

        // The text of this state in the form it was read from.
        juce::String toText() const;
    };

    // The stored state read whole, or nothing for a text that is not one (missing or
    // extra fields, anything but whole numbers, an empty size). Numbers far beyond any
    // screen are cut to a million, so that nothing computed from them overflows.
    static std::optional<StoredState> parseState(const juce::String& text);

    // The state a window may take on `area`: at least `minimum` and at most the area
    // in size (the area wins), wholly inside the area, and a window-manager frame no
    // thicker than a frame can be. Stored texts come from show files and the settings
    // file, so a window is never sized from one before this.
    static StoredState heldTo(StoredState state, juce::Rectangle<int> area, juce::Point<int> minimum);

    // The thickest window-manager frame edge taken from a stored state.
    static constexpr int maxFrameEdge = 100;
};
