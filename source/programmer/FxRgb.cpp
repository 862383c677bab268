/*
 * Formats the picker's colour as decimal text, so pure blue reads "0:0:255".
 */
#include "programmer/FxRgb.h"

#include "ui/OmbraColourSelector.h"

juce::String FxRgb::getValue() const
{
    return juce::String::formatted("%d:%d:%d", (int)picker->getRed(), (int)picker->getGreen(),
                                   (int)picker->getBlue());
}
