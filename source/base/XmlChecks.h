#pragma once

#include <juce_core/juce_core.h>

#include <string>

// XML the program stores (the per-user settings file, a show's audio and MIDI
// set-up) comes back as outside input, and JUCE 7.0.5's reader and writer trust it.

// JUCE 7.0.5 writes a null line break, and crashes, when its one-line XML format
// meets an element that follows text and itself holds elements. The per-user
// settings file's values stored as XML are read back in that format, so they are
// checked with this before JUCE reads the file.
bool writableOnOneLine(const juce::XmlElement& element);

// Markup the program never writes and JUCE's XML reader cannot be trusted with: a
// processing instruction after the header (text after one inside an element makes
// the reader loop for ever) and a document type declaration (its entities are
// expanded without end when one names itself, and may name files to read).
std::string withoutUnsafeMarkup(const std::string& text);
