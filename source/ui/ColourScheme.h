#pragma once

#include <juce_graphics/juce_graphics.h>

// The colour scheme and font sizes every drawing routine reads. Written on the
// message thread only.
extern float screenContrast;
extern juce::Colour mainColour;
extern juce::Colour darkerColour;
extern juce::Colour darkestColour;
extern juce::Colour lighterColour;
extern juce::Colour lightestColour;
extern juce::Colour complementColour;
extern juce::Colour textColour;
extern juce::Colour textInvColour;
extern float defFontSz;
extern float largeFontSz;
extern float showControlFontSz;

// A font size as the three globals may hold it: below 8 nothing reads, and the
// General page stores at most two digits, so a show's "Fonts" row is held to 8..99
// wherever it is read (a size that is no number reads 8).
constexpr float minFontSize = 8.0f;
constexpr float maxFontSize = 99.0f;
float heldFontSize(float size);

// The colours derived from one interface colour and contrast.
struct DerivedColours
{
    juce::uint32 darker, darkest, lighter, lightest, complement, text, textInv;
};

DerivedColours deriveColours(juce::uint32 mainArgb, float contrast);

// The starting palette, kept while the setting "guiColour" is absent.
void resetColourScheme();

// The contrast read from the settings is held to this range.
constexpr float minimumContrast = 0.001f, maximumContrast = 1000.0f;

// Reads "guiContrast" and "guiColour" from the settings file and recomputes the
// scheme colours.
void calculateColourScheme();

// Parses a "%f" / "%d" settings text the way sscanf would: leading number only;
// false when there is none (the caller keeps its old value).
bool parseLeadingFloat(const juce::String& text, float& value);
bool parseLeadingInt(const juce::String& text, juce::int32& value);
