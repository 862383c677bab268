/*
 * Picks the typeface name by what is installed and builds the fonts from it.
 */
#include "ui/AppFonts.h"

juce::String AppFonts::arialName()
{
    // Searched on the first call only; a typeface installed later is not noticed while the program
    // runs.
    static const juce::String name = []
    {
        const auto installed = juce::Font::findAllTypefaceNames();
        if (installed.contains("Arial"))
            return juce::String("Arial");
        if (installed.contains("Liberation Sans"))
            return juce::String("Liberation Sans");
        return juce::Font::getDefaultSansSerifFontName();
    }();
    return name;
}

juce::Font AppFonts::arial(float height, bool bold)
{
    return juce::Font(arialName(), height, bold ? juce::Font::bold : juce::Font::plain);
}
