/*
 * Fixed identification texts, translated at each call into the current language.
 */
#include "app/AppDescription.h"

juce::String getAppDescription()
{
    return "Ombra | " + TRANS("build") + " " + "1.9.4";
}

juce::String supportAddress()
{
    return TRANS("the Ombra support team");
}
