#include "showcontrol/CellStops.h"

#include "engine/DmxEngine.h"
#include "engine/EngineLocks.h"

namespace CellStops
{
void cutLook(DmxEngine& engine, int showDataId)
{
    engine.getShowData().cutShowDataCue(showDataId);
}

void cutCuelist(DmxEngineLayer* layer)
{
    if (layer == nullptr)
        return;
    const juce::ScopedLock lock(engineCritSect);
    if (layer->cuelistState == cuelistReset && layer->envelopes.empty())
    {
        layer->inactive = true;
        return;
    }
    // Its defaults reach the output in the frame recomputed with the layer still in it.
    layer->inactive = false;
    layer->setActiveChannelsToDefaultValues();
    layer->inactive = true;
}
} // namespace CellStops
