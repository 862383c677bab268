#pragma once

#include <juce_core/juce_core.h>

// JUCE's FLAC reader takes a file's channel count, sample size and rate from its
// header (STREAMINFO) and copies that many channels out of every frame libFLAC
// decodes, whatever the frame itself holds: a header naming three channels over
// frames of two has it read channel pointers libFLAC never set. The frames are
// decoded here once, with libFLAC as JUCE uses it, and each must agree with the
// header before JUCE is given the file.
namespace FlacStreamCheck
{
// Whether `in`, read from its current position, is either no FLAC stream at all
// (libFLAC finds no header in it) or one whose every frame agrees with its header
// and decodes without error. The position is left where it was.
bool agrees(juce::InputStream& in);
} // namespace FlacStreamCheck
