#pragma once

#include <juce_core/juce_core.h>

#include <map>

// The cuelist editor's editing copy in the show: a temporary Cuelists row ("TEMP FOR
// EDITING", IsTemp 1) that stands for one stored cuelist, or for none while the
// editor holds a new, unnamed cuelist. Every way the copy is made, written back or
// given a new home goes through here.
//
// The stored cuelist owns its name: the copy carries it only to show it (the title,
// the timeline), follows it when the library renames the cuelist, and a save never
// writes an older name back. A cuelist saved under a new name or number keeps the
// copy, which from then on stands for the new cuelist and carries its name.
class CuelistEditingCopy
{
public:
    CuelistEditingCopy() = default;
    ~CuelistEditingCopy();

    // A fresh copy of cuelistId (-1: an empty, unnamed cuelist) in place of the one
    // held. A copy that cannot be made holds no stored cuelist, so that a save can
    // never write it over one; no copy at all leaves copyId() -1.
    void makeFrom(int cuelistId);
    // Deletes the copy.
    void discard();

    // Writes the copy's cues and audio events back into the stored cuelist, under the
    // stored cuelist's own name; false (nothing written) when that failed, or when
    // the stored cuelist has been deleted (storedId() is then -1).
    bool saveBack();
    // Stores the copy as a new cuelist of that name, folder and number (-1: the next
    // free one), which the copy then stands for; false, with nothing created, when
    // that failed.
    bool saveAsNew(const juce::String& name, const juce::String& folder, int number);
    // Gives the copy the stored cuelist's present name; true when that changed it.
    bool followStoredName();
    // Whether the stored cuelist still exists. A deleted one is let go: the copy keeps
    // its cues and stands for a new cuelist from then on.
    bool followStoredRow();

    int copyId() const { return editCuelistId; }
    int storedId() const { return storedCuelistId; }
    // Whether this copy exists and stands for that cuelist (-1: the new one).
    bool standsFor(int cuelistId) const { return editCuelistId > 0 && storedCuelistId == cuelistId; }

private:
    int editCuelistId = -1;
    int storedCuelistId = -1;
    // Cue id in the copy -> id of the stored cue it stands for: a save writes over
    // those, which keeps their ids for the layers playing the stored cuelist.
    std::map<int, int> storedCueOf;

    JUCE_DECLARE_NON_COPYABLE(CuelistEditingCopy)
};
