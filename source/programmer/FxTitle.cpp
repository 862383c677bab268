/*
 * Answers the request for a value text with an empty string.
 */
#include "programmer/FxTitle.h"

juce::String FxTitle::getValue() const
{
    return {};
}
