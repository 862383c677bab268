#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

// Text that comes from outside (show files, the fixture library, SQLite's messages,
// server replies, sockets) becomes a juce::String only through these. The bytes are
// checked as strict UTF-8: an overlong form, a surrogate, a code point above
// U+10FFFF, a lone continuation byte or a sequence cut short each become one U+FFFD,
// as does a NUL byte. juce::String itself trusts its bytes and copies past its
// buffer on such input, so it is only ever built from checked bytes.
juce::String textFromUtf8(const char* bytes, size_t length);
juce::String textFromUtf8(const std::string& bytes);

// Whether the bytes are strict UTF-8 as above, with no NUL: text a library will
// take as it stands.
bool isStrictUtf8(const char* bytes, size_t length);

// A whole document (a file's or a server reply's bytes): as above, without a
// leading UTF-8 byte-order mark.
juce::String documentFromUtf8(const juce::MemoryBlock& bytes);

// A NUL-terminated text of unknown origin (SQLite's error messages); null gives "".
juce::String textFromCString(const char* text);

// A whole file as a document; "" when it can't be read.
juce::String textFromFile(const juce::File& file);
