/*
 * Answers what a row kind means by arithmetic on the enum and by its drag text. acceptsDrop joins
 * the two: it turns the dragged text back into an item kind and compares family roots.
 */
#include "windows/LibraryKinds.h"

namespace LibraryKinds
{
juce::String dragText(int kind)
{
    switch (kind)
    {
    case libCuelist:
        return "Cuelist";
    case libPalette:
        return "Palette";
    case libCue:
        return "Cue";
    case libGroup:
        return "Group";
    default:
        return "LibraryWindowTree";
    }
}

bool mightContainSubItems(int kind)
{
    // The range runs from the first root to the last folder; the items inside it are taken out by
    // isItem.
    return kind >= libCuelistRoot && kind <= libGroupFolder && !isItem(kind);
}

bool isItem(int kind)
{
    return kind == libCuelist || kind == libPalette || kind == libCue || kind == libGroup;
}

std::optional<int> rootOf(int kind)
{
    if (kind < libCuelistRoot || kind > libGroup)
        return std::nullopt;
    // Each family fills three values starting at 1, so the remainder is the distance from the
    // root. For libCue, 9 - 8 % 3 gives 7, libCueRoot.
    return kind - (kind - 1) % 3;
}

std::optional<int> itemKindOfDragText(const juce::String& text)
{
    // Goes through dragText, so both directions share one set of words; "LibraryWindowTree"
    // matches none of them.
    for (int kind : {libCuelist, libPalette, libCue, libGroup})
        if (text == dragText(kind))
            return kind;
    return std::nullopt;
}

bool acceptsDrop(int kind, const juce::String& text)
{
    if (!mightContainSubItems(kind))
        return false;
    const auto itemKind = itemKindOfDragText(text);
    return itemKind.has_value() && rootOf(*itemKind) == rootOf(kind);
}
} // namespace LibraryKinds
