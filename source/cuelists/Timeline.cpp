#include "cuelists/Timeline.h"

Timeline::Timeline(bool) {}

void Timeline::loadFromEngineLayer(int, DmxEngineLayer*) {}

void Timeline::clear() {}
