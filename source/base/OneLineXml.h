#pragma once

#include <juce_core/juce_core.h>

// JUCE 7.0.5 writes a null line break, and crashes, when its one-line XML format
// meets an element that follows text and itself holds elements. The per-user
// settings file's values stored as XML are read back in that format, so they are
// checked with this before JUCE reads the file.
bool writableOnOneLine(const juce::XmlElement& element);
