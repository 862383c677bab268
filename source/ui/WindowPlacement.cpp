/*
 * Turns stored window-state texts into places a window can take on the present screen, and back
 * into text. A text is parsed whole or refused, then its numbers are held to the screen area,
 * which also goes through the plain rectangle fit. Parsing checks form only, so a parsed state can
 * still lie off the screen until it is held to an area.
 */
#include "ui/WindowPlacement.h"

juce::Rectangle<int> WindowPlacement::pulledOnto(juce::Rectangle<int> window, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return window;
    const int w = juce::jmin(window.getWidth(), area.getWidth());
    const int h = juce::jmin(window.getHeight(), area.getHeight());
    // The size is cut first, so the upper limit never falls below the lower one. With an area from
    // 0 to 1920, a window 400 wide at 1800 moves to 1520.
    const int x = juce::jlimit(area.getX(), area.getRight() - w, window.getX());
    const int y = juce::jlimit(area.getY(), area.getBottom() - h, window.getY());
    return {x, y, w, h};
}

namespace
{
constexpr int farBeyondAnyScreen = 1000000;

// A whole decimal number with an optional minus sign, cut to +-a million.
std::optional<int> wholeNumber(const juce::String& token)
{
    auto p = token.getCharPointer();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    // Refuses a lone minus sign as well as an empty token.
    if (p.isEmpty())
        return std::nullopt;
    juce::int64 value = 0;
    for (; !p.isEmpty(); ++p)
    {
        if (!juce::CharacterFunctions::isDigit(*p))
            return std::nullopt;
        // Cutting at each digit keeps the product small however long the token is: 99999999 ends
        // as 1000000.
        value = juce::jmin<juce::int64>(value * 10 + (*p - '0'), farBeyondAnyScreen);
    }
    return (int)(negative ? -value : value);
}
} // namespace

std::optional<WindowPlacement::StoredState> WindowPlacement::parseState(const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens(text, " \t\r\n", "");
    tokens.removeEmptyStrings();

    StoredState state;
    int next = 0;
    if (tokens.size() > 0 && tokens[0] == "fs")
    {
        state.fullScreen = true;
        ++next;
    }
    // After "fs", a framed text has ten tokens with "frame" at index 5.
    const bool framed = tokens.size() == next + 9 && tokens[next + 4] == "frame";
    if (tokens.size() != next + 4 && !framed)
        return std::nullopt;

    int numbers[8] = {};
    const int count = framed ? 8 : 4;
    for (int i = 0; i < count; ++i)
    {
        // From the fifth number on, the index steps over the word "frame".
        const auto number = wholeNumber(tokens[next + (i < 4 ? i : i + 1)]);
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
    }
    // Negative positions pass, since a screen may lie left of or above the origin.
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return std::nullopt;
    state.bounds = {numbers[0], numbers[1], numbers[2], numbers[3]};
    if (framed)
        state.frame = juce::BorderSize<int>(numbers[4], numbers[5], numbers[6], numbers[7]);
    return state;
}

WindowPlacement::StoredState WindowPlacement::heldTo(StoredState state, juce::Rectangle<int> area,
                                                     juce::Point<int> minimum)
{
    auto bounds = state.bounds;
    // Raised to the minimum first, so that the fit to the area has the last word on size.
    bounds.setSize(juce::jmax(minimum.x, bounds.getWidth()), juce::jmax(minimum.y, bounds.getHeight()));
    state.bounds = pulledOnto(bounds, area);
    if (state.frame)
    {
        auto edge = [](int e) { return juce::jlimit(0, maxFrameEdge, e); };
        state.frame = juce::BorderSize<int>(edge(state.frame->getTop()), edge(state.frame->getLeft()),
                                            edge(state.frame->getBottom()), edge(state.frame->getRight()));
    }
    return state;
}

juce::String WindowPlacement::StoredState::toText() const
{
    juce::String text = (fullScreen ? "fs " : "") + bounds.toString();
    if (frame)
        text << " frame " << frame->getTop() << ' ' << frame->getLeft() << ' ' << frame->getBottom() << ' '
             << frame->getRight();
    return text;
}
