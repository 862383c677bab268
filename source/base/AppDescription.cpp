#include "base/AppDescription.h"

juce::String getAppDescription()
{
    return "Ombra | " + juce::translate("build") + " 1.9.4";
}

juce::String getRightsLine()
{
    return "(c) The Ombra developers";
}
