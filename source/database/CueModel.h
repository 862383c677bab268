#pragma once

#include "database/DbModel.h"
#include "database/LookModel.h"
#include "database/TalvoChannelCategory.h"
#include "database/TriggerModel.h"

#include <array>
#include <map>
#include <vector>

// One cue of a cuelist: a look with its timings, finish action and triggers.
class CueModel : public DbModel
{
public:
    explicit CueModel(int id = 0);

    // Inserts a cue of the look at the end of the cuelist (NumberMajor 9999999), named
    // like the look, and points the model at it (reported). Its id is above every id
    // a cue of the show has had since the show was opened, and every id a trigger
    // row names. False, with id 0 and no report, when the insert failed.
    bool createCue(int cuelistId, int lookId);
    // Deletes the triggers one by one (each reported as a change of the cue), then
    // the cue's row (not reported).
    void deleteCue();

    // Id 0 when the row is missing.
    LookModel getLook() const;
    juce::String getName() const;
    // "3" for 3.0 (or a NULL minor), "3.5" and "3.250" otherwise: the minor is a
    // whole number of its own, so 3.5 comes before 3.250.
    juce::String getNumberAsText() const;
    // 1 stops the cuelist after this cue; 0 (also for NULL) runs the next one.
    int getFinishAction() const;

    // The cue's trigger rows in table order.
    std::vector<TriggerModel> getTriggers() const;
    // The first trigger of that source; id 0 when there is none.
    TriggerModel getTrigger(int source) const;
    // Adds a trigger row (another of the same source stays) and reports the cue.
    // False when the insert failed.
    bool addTrigger(int source, const juce::String& params);
    // Deletes the cue's triggers of that source and reports the cue, even when there
    // were none.
    void deleteTriggerType(int source);

    // Times of one channel category in whole milliseconds. An out time below zero
    // means no fade-out. `timed` is set when the cue fades the category with times of
    // its own or with the general ones, clear when the category snaps.
    struct Timing
    {
        int inMs = 0;
        int holdMs = 0;
        int outMs = 0;
        bool timed = false;

        bool operator==(const Timing&) const = default;
    };

    // The in, hold and out columns of a category, the general ones for category 0.
    struct TimingColumns
    {
        const char* in;
        const char* hold;
        const char* out;
    };
    static const TimingColumns& timingColumns(TalvoChannelCategory category);

    // The longest fade or hold a cue takes: a day, as long as the longest audio file
    // a timeline plays. The editor stores no more, and every reader holds a stored
    // time to 0..a day (a fade-out, negative for none, to -1..a day), whatever a file
    // holds.
    static constexpr double maxTimeSeconds = 86400.0;
    static constexpr float noFadeOut = -1.0f;
    static double heldSeconds(double seconds, bool fadeOut);

    // What an unset category column reads as in getTimings().
    static constexpr float unsetTime = -2.0f;
    // The 27 timing columns by name, in seconds: the general ones (0 for NULL) and
    // the category ones (unsetTime for NULL). For editing and copying.
    std::map<juce::String, float> getTimings() const;

    // The timing of one category. Unset columns take the category's default:
    // position, colour and dimmer fade with the general times; the others snap in
    // at once, stay for the general in plus hold and leave within 10 ms. `general`
    // is the cue's category-0 entry (ignored for category 0 itself).
    Timing getTiming(TalvoChannelCategory category, const Timing& general) const;
    // All nine, indexed by category, read in one statement.
    std::array<Timing, numChannelCategories> getCategoryTimings() const;

    // Seconds to whole milliseconds, truncated toward zero: 0.0015 s is 1 ms, -1 s
    // is -1000 ms. Times are kept to the microsecond, so 1.001 s stays 1001 ms
    // although its double is a hair below.
    static int secondsToMs(double seconds);

    // Copies the source's numbers, texts, finish action, times and triggers onto
    // this (freshly created) cue, in one transaction. Its cuelist and look stay.
    // False when the copy rolled back: this cue is then as it was.
    bool pasteCue(int sourceCueId);
};
