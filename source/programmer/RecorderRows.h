#pragma once

#include "database/TweakModel.h"

#include <juce_core/juce_core.h>

#include <vector>

// The recorder's table contents for one look: its palette references first, then
// its tweaks, each with the texts of the two columns.
class RecorderRows
{
public:
    struct Row
    {
        bool isPalette = false;
        int id = 0; // the reference's UniqueID or the TweakID
        juce::String selection;
        juce::String action;
    };

    static RecorderRows read(int lookId);

    // What a tweak sets: "Effect=name", or "name=percent% " for each of its values.
    static juce::String actionText(const TweakModel& tweak);
    // A DMX value as a whole percentage: 128 gives "50%".
    static juce::String percentText(int value);

    // Moves the entry at `from` in front of the entry at `before` (the end when
    // `before` is the size); the others keep their order.
    static std::vector<int> moveEntry(const std::vector<int>& ids, int from, int before);

    std::vector<Row> rows;
    int numPaletteRows = 0;
};
