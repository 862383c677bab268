#pragma once

#include "database/DbModel.h"

// One row of PatchedFixtures: a device placed on the DMX address space.
// Universe and channel count from 0; FixtureModeID -1 is the generic dimmer.
class PatchedFixtureModel : public DbModel
{
public:
    explicit PatchedFixtureModel(int id = 0);

    // Inserts the row (PanMode and TiltMode 0) and points the model at it; the id
    // is 0 when the insert failed (a device number already in use, for one).
    void createPatchedFixture(int fixtureModeId, int universe, int channel, int deviceNumber,
                              const juce::String& customName);
    // Points the model at the row with that device number; id 0 when there is none.
    void getFromDeviceNumber(int deviceNumber);

    // The operator's name as the views show it: a longer stored one (only an edited
    // file has one) is cut, since views measure and draw it whole.
    static constexpr int maxShownNameLength = 256;
    juce::String getCustomName() const;
    static juce::String shownName(const juce::String& stored)
    {
        return stored.substring(0, maxShownNameLength);
    }
    // A name as it is written, so that the views read it back whole: `name` then
    // `suffix` (a copy's number, kept whole), the name cut to leave the whole at
    // maxShownNameLength characters at most.
    static juce::String storedName(const juce::String& name, const juce::String& suffix = {})
    {
        const int room = maxShownNameLength - suffix.length();
        return room <= 0 ? (name + suffix).substring(0, maxShownNameLength)
                         : name.substring(0, room) + suffix;
    }
};
