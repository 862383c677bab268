/*
 * A process-wide flag, false until set, picks the program name placed before the translated word
 * and the fixed number.
 */
#include "base/AppDescription.h"

namespace
{
bool playerProgram = false;
}

void ProgramKind::setPlayer(bool player)
{
    playerProgram = player;
}

bool ProgramKind::isPlayer()
{
    return playerProgram;
}

juce::String getAppDescription()
{
    return juce::String(ProgramKind::isPlayer() ? "ombra-player | " : "Ombra | ") + juce::translate("build") +
           " 1.9.4";
}

juce::String getRightsLine()
{
    return "(c) The Ombra developers";
}
