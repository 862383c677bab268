#include "engine/EngineObservable.h"

void EngineObservable::postEngineChange(CuelistState state, CuelistReason reason, unsigned int timeMs)
{
    // A copy, so an observer that registers another one does not upset the walk.
    const auto list = observers;
    for (auto* o : list)
        o->engineChanged(this, state, reason, timeMs);
}
