/*
 * Answers channel reads from the engine's held values, so inversion is already included and
 * undriven channels keep their last value.
 */
#include "engine/LiveOutputLayer.h"

#include "engine/DmxEngine.h"
#include "engine/EngineLocks.h"

bool LiveOutputLayer::isChannelActive(unsigned int)
{
    return true;
}

uint8_t LiveOutputLayer::getChannelVal(unsigned int channel)
{
    if (channel >= numChannels || engine == nullptr)
        return 0;
    // The merge updates the held values under this same lock.
    const juce::ScopedLock sl(engineCritSect);
    const int held = engine->getHeldValue(channel);
    if (engine->isIntensityChannel(channel))
        return (uint8_t)(held * engine->getGrandMaster() / 255);
    return (uint8_t)held;
}

uint8_t LiveOutputLayer::getDynamicChannelVal(unsigned int channel)
{
    return getChannelVal(channel);
}
