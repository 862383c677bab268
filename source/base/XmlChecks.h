#pragma once

#include <juce_core/juce_core.h>

#include <memory>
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

// JUCE's reader recurses once for each level of nesting and overruns the stack on a
// deep enough text (a few tens of thousands of levels), and its cost grows with the
// text: what the program stores is a few levels deep and a few KB long.
inline constexpr size_t maxXmlBytes = 1024 * 1024;
inline constexpr int maxXmlDepth = 64;

// Whether JUCE's reader, given this text (UTF-8), would nest no deeper than
// `maxDepth` elements. The walk follows the reader's own steps (entities, quotes,
// comments, broken tags), so that no text is read deeper than counted; a text where
// the reader's steps hang on something it may read either way (a character outside
// ASCII in a tag, a NUL byte, an entity that names markup) is refused.
bool nestsWithin(const std::string& text, int maxDepth);

// A text JUCE's reader may be given: at most maxXmlBytes, nested at most maxXmlDepth.
bool isReadableXml(const std::string& text);

// The one way the program parses XML that comes from outside (the settings file and
// its values, a show's audio and MIDI set-up): the markup above left out, then null
// when the text is not readable as above or is not XML.
std::unique_ptr<juce::XmlElement> parseCheckedXml(const juce::String& text);
