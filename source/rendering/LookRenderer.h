#pragma once

#include "database/GroupModel.h"
#include "database/LookModel.h"
#include "engine/PlaybackRecords.h"

#include <map>
#include <optional>
#include <vector>

class DmxEngine;
class DmxEngineLayer;

// Turns a look into the record an engine layer plays: its palettes in reference
// order (each restricted to the reference's group when that has devices), then its
// own tweaks, drawn into a scratch layer that the engine never merges. Attribute
// values go through the patch; effect tweaks run their script against the scratch
// layer, so the record holds whatever static values and oscillators the script
// wrote. Problems go to the console and are skipped; a render never fails as a whole.
//
// Runs on the message thread or an export worker; effect scripts run on the script
// thread meanwhile, and the renderer waits for each.
class LookRenderer
{
public:
    // The engine the scratch layer is made for; by default DmxEngine::instance().
    explicit LookRenderer(DmxEngine* engine = nullptr);

    // Renders the look afresh from the database (nothing is kept between renders).
    SnapshotLayer renderLook(const LookModel& look);

    // Draws the look's own tweaks (not its palette references) into the layer, for
    // the devices of the restriction group only when that group has devices.
    void renderSingleLook(DmxEngineLayer& layer, const LookModel& look, const GroupModel& restriction);

private:
    struct Patch
    {
        int patchedFixtureId = 0;
        int universe = 0;
        int startChannel = 0;
    };
    struct Value
    {
        int channel = 0;
        int value = 0;
    };

    // False when the script's parameter declaration did not complete: the rest of the
    // look is then left out.
    bool drawEffect(DmxEngineLayer& layer, const TweakModel& tweak, const std::vector<unsigned>& devices);
    void drawValues(DmxEngineLayer& layer, const std::vector<Value>& values,
                    const std::vector<unsigned>& devices);
    // The device's patch row, read once per render; none when it is not patched.
    std::optional<Patch> patchOf(unsigned deviceNumber);

    DmxEngine* engine;
    std::map<unsigned, std::optional<Patch>> patchCache;
};
