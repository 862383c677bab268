#pragma once

#include "database/AudioEventModel.h"
#include "database/CueModel.h"
#include "database/DbModel.h"

#include <map>
#include <optional>
#include <vector>

// One cuelist: its cues in number order and the audio events on its timeline. A
// cuelist being edited is copied into a temporary row ("TEMP FOR EDITING", IsTemp 1)
// and pasted back on saving. Rendering it for playback belongs to the renderer.
class CuelistModel : public DbModel
{
public:
    explicit CuelistModel(int id = 0);

    // Inserts a cuelist and names it (reported). Number -1 takes one above the highest
    // number of the stored cuelists (temporary copies left out), 0 when there is
    // none or all are negative (TalvoDatabase::numberForNew). False, with id 0 and no
    // report, when the insert failed or no number was left.
    bool createCuelist(const juce::String& name, const juce::String& folder, int number);
    // Name the first cuelist (lowest id) of exactly that name or number, temporary
    // copies included; false leaves the id as it was.
    bool findCuelistByName(const juce::String& name);
    bool findCuelistByNumber(int number);

    juce::String getName() const;
    // Ordered by NumberMajor, then NumberMinor: the playback order.
    std::vector<CueModel> getCues() const;
    // Ordered by StartTimeMs.
    std::vector<AudioEventModel> getAudioEvents() const;

    // Deletes every cue in one transaction; false when it rolled back.
    bool deleteAllCues();
    // No transaction, no report.
    void deleteAllAudioEvents();
    // In one transaction: the cues (they refer to the cuelist), the audio events, then
    // the row, whose deletion reports nothing. False when it rolled back: then
    // nothing at all was deleted.
    bool deleteCuelist();

    // Gives one of this cuelist's cues a number that sorts it at `position` (0-based)
    // among the others; a position past the end places it last. False, writing
    // nothing, when no number fits there (or the cue is not in this cuelist). New cues
    // are created last (9999999.0) and placed with this.
    bool moveCue(int cueId, unsigned position);

    // Whether a cue of this cuelist plays the look or links it as a palette.
    bool usesLook(int lookId) const;

    // Makes this cuelist's cues and audio events a copy of the source's, and takes its
    // name, in one transaction. Looks are shared, not copied. Number, folder and
    // IsTemp stay. False when it rolled back (this cuelist is then unchanged) or
    // when the source is this cuelist itself.
    // counterparts, when given, maps source cue ids to cue ids of this cuelist: a
    // source cue whose counterpart is here is written over it, which keeps its id (a
    // playing layer finds it again); every other source cue gets a new cue, entered
    // in the map, and the cues here that no source cue names are deleted.
    bool pasteCuelist(const CuelistModel& source, std::map<int, int>* counterparts = nullptr);

    struct CueNumber
    {
        int major = 0;
        int minor = 0;
        bool operator==(const CueNumber&) const = default;
    };
    // The number for a cue placed between two neighbours; either may be missing (first
    // or last place, or both for a lone cue). Nothing when no whole minor fits.
    static std::optional<CueNumber> numberBetween(const std::optional<CueNumber>& previous,
                                                  const std::optional<CueNumber>& next);
};
