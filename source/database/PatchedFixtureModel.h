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
};
