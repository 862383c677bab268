#pragma once

#include "cuelists/TimelineLayout.h"
#include "engine/PlaybackRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// How one cue stands on a timeline: its envelope, a line per timed category, its
// caption, the fade of a cue without fade out and the mark of a triggered cue.
class TimelineCueDrawing
{
public:
    struct Cue
    {
        const TimelineCueSpan& span;
        const SnapshotCue* timings; // none when the layer's copy is shorter
        int editedCategory;         // whose timing line is highlighted
        juce::Colour colour;
        bool selected; // shows the edited category's handles
        bool odd;      // captions of odd cues stand higher, so that neighbours don't overlap
    };

    // Draws the cue with its left edge at x in a lane from y, h high; gives the
    // handles it drew for a selected cue.
    static std::optional<TimelineHandles> draw(juce::Graphics& g, const Cue& cue, int x, int y, int h,
                                               double zoom, float scroll);
};
