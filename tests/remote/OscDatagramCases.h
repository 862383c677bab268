/*
 * Supplies one shared table of broken OSC datagrams, built from the OscBytes helpers, for tests of
 * the parser alone and of the whole receiver. Rows are mostly a valid reset message with one thing
 * changed, so that a refusal can be put down to that change. Lengths and padding are therefore
 * kept correct wherever they are not the fault under test.
 */
#pragma once

#include "remote/OscBytes.h"

#include <string>
#include <vector>

struct MalformedOscDatagram
{
    const char* what;
    // May hold NULs anywhere, so pass it on with its size and not as a C string.
    std::string bytes;
};

// Datagrams that must be dropped, each with one fault. Most would reset the output
// if they were read, so a receiver that acts on one shows it.
inline std::vector<MalformedOscDatagram> malformedOscDatagrams()
{
    using namespace OscBytes;
    // 20 bytes: 12 for the padded address, 4 for the tags and 4 for the float.
    const std::string reset = message("/sc/reset", ",f", f32(1.0f));
    // Literals with a NUL inside need an explicit length, or std::string would stop at the first
    // one. The negative sizes 0xfffffffc (-4) and 0xfffffff0 (-16) are multiples of 4, so only
    // their sign is wrong. An empty bundle is 16 bytes, header and time tag, which is why
    // substr(0, 16) leaves room for a false element size: 24 where 20 bytes follow.
    return {
        {"an address byte above 127 (JUCE copies -1 bytes)",
         std::string("\x2f\xaf\x00\x00\x2c\x66\x00\x00\x3f\x80\x00\x00", 12)},
        {"UTF-8 in the address", message("/sc/r\xc3\xa9set", ",f", f32(1.0f))},
        {"a control character in the address", message("/sc/\x01reset", ",f", f32(1.0f))},
        {"a space in the address", message("/sc/reset ", ",f", f32(1.0f))},
        {"'#' in the address", message("/sc/#reset", ",f", f32(1.0f))},
        {"an address without '/'", message("sc/reset", ",f", f32(1.0f))},
        {"an empty datagram", ""},
        {"three bytes", "/sc"},
        {"a length not a multiple of 4", reset + "x"},
        {"bytes beyond the message", reset + i32(0)},
        {"no NUL after the address", "/sc/reset/ab"},
        {"padding that is not zero", std::string("/sc/reset\0x\0", 12) + str(",f") + f32(1.0f)},
        {"no type tag string", str("/sc/reset") + f32(1.0f)},
        {"a type tag string without ','", message("/sc/reset", "f", f32(1.0f))},
        {"a float tag without its data", message("/sc/reset", ",f", "")},
        {"data without a tag", message("/sc/reset", ",", f32(1.0f))},
        {"a tag JUCE does not hold (double)", message("/sc/reset", ",d", f32(1.0f) + f32(0.0f))},
        {"a tag without data (true)", message("/sc/reset", ",T", "")},
        {"a string argument without its NUL", message("/sc/reset", ",s", "abcd")},
        {"a blob longer than the datagram", message("/sc/reset", ",b", i32(64) + "abcd")},
        {"a blob of negative length", message("/sc/reset", ",b", i32(0xfffffffc) + "abcd")},
        {"a blob padded with other bytes than zeros", message("/sc/reset", ",b", i32(5) + "abcdexyz")},
        {"a bundle header other than #bundle", str("#bundlX") + i32(0) + i32(1) + i32(reset.size()) + reset},
        {"a bundle without its time tag", str("#bundle")},
        {"a bundle element larger than the bundle",
         bundle({reset}).substr(0, 16) + i32(reset.size() + 4) + reset},
        {"a bundle element of size 0", bundle({reset}) + i32(0)},
        {"a bundle element size not a multiple of 4", bundle({}) + i32(reset.size() - 1) + reset},
        {"a bundle element of negative size", bundle({}) + i32(0xfffffff0) + reset},
        {"a bundle element that is neither", bundle({"abcd" + reset})},
        {"a malformed message inside a bundle", bundle({reset, message("/sc/reset", ",f", "")})},
        {"a bundle nested too deep",
         [&]
         {
             std::string b = bundle({reset});
             // Makes 21 bundles around the message. The row holds only while
             // OscDatagram::maxBundleDepth is below 20.
             for (int i = 0; i < 20; ++i)
                 b = bundle({b});
             return b;
         }()},
    };
}
