#pragma once

#include "database/CuesHavePalettesModel.h"
#include "database/DbModel.h"
#include "database/TweakModel.h"

#include <vector>

// A look or a palette (IsPalette 1): its tweaks and the palettes it refers to. A look
// being edited is copied into a temporary row ("TEMP FOR EDITING", IsTemp 1) and the
// copy is pasted back on saving. Rendering a look for playback is LookRenderer's.
class LookModel : public DbModel
{
public:
    explicit LookModel(int id = 0);

    // Inserts a look or palette and names it. Number -1 takes one above the highest
    // number of the stored looks of that kind (temporary copies left out), negative
    // or not, 0 when there is none (TalvoDatabase::numberForNew). Reports the new
    // row. False, with id 0, when the insert failed or no number was left.
    bool createLook(const juce::String& name, const juce::String& folder, bool isPalette, int number);
    // Name the look (or palette) of exactly that name or number, temporary copies
    // included, the lowest id first; false leaves the id as it was.
    bool findLookByName(const juce::String& name, bool isPalette);
    bool findLookByNumber(int number, bool isPalette);

    // The order in which the tweaks are drawn: SortOrder ascending with -1 last,
    // ties by TweakID.
    std::vector<TweakModel> getTweaks() const;
    // The attribute tweak an edit for that group belongs to, or with groupId -1 the
    // one whose private group holds exactly those devices in that order; id 0 when
    // there is none. Effect tweaks never match.
    TweakModel findExistingTweak(int groupId, const std::vector<unsigned>& deviceNumbers) const;

    // The palette references in the order they are applied: SortOrder ascending
    // with -1 last, ties by UniqueID.
    std::vector<CuesHavePalettesModel> getPalettes() const;
    // A groupId below 1 leaves the reference without group override. No report.
    void addPaletteToLook(int paletteLookId, int groupId, int sortOrder);

    // Deletes every tweak in one transaction; no report. False when it rolled back.
    bool deleteAllTweaks();
    // Deletes the palette references this look holds; no transaction, no report.
    void deleteAllPalettes();
    // In one transaction: the tweaks, the references, then the row. Reported after
    // the commit unless the row is a temporary editing copy. False when the
    // transaction rolled back (a cue or reference still uses the look, for one):
    // then nothing at all was deleted.
    bool deleteLook();

    // Makes this look's tweaks and palette references a copy of the source's, in one
    // transaction: private groups and effects are copied, library groups, palettes
    // and group overrides are shared. The look's own columns stay. A source without
    // a row leaves the look empty. False when it rolled back: the look is unchanged;
    // false too, touching nothing, for the look itself as the source.
    bool pasteLook(const LookModel& source);

private:
    void copyTweak(const TweakModel& source);
};
