#pragma once

class DmxEngine;
class DmxEngineLayer;

// Taking what a cell plays off the output at once, before its binding changes or goes.
// The layer must still take part in one more frame: a layer that is only made inactive
// leaves its last values held in the output.
namespace CellStops
{
// A look, by its show-data id: its level, and that of the channels a save of the look
// is still handing back, goes to 0 and the frame is recomputed, so the channels it
// drove are held at 0 before the layers retire.
void cutLook(DmxEngine& engine, int showDataId);
// A cuelist, in whatever state it is (running, paused, waiting for a trigger, holding
// its last cue, fading out): its channels return to their defaults, the layer reports
// its reset and stops taking part.
void cutCuelist(DmxEngineLayer* layer);
} // namespace CellStops
