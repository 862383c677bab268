#pragma once

class DmxEngine;
class DmxEngineLayer;

// Stopping a cell's look at once so that its channels leave the output: the layer's
// level goes to 0 and the frame is recomputed, so the channels it drove are held at
// 0 before the layer retires (a layer that is only made inactive leaves its last
// values held in the output).
namespace CellStops
{
void cutLook(DmxEngine& engine, DmxEngineLayer* layer);
}
