#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// OSC datagrams written byte by byte, so that tests can send what no OSC library
// would form.
namespace OscBytes
{
// The text, its NUL and zeros up to a multiple of 4 bytes.
inline std::string str(const std::string& text)
{
    std::string s = text;
    s.push_back('\0');
    while (s.size() % 4 != 0)
        s.push_back('\0');
    return s;
}

inline std::string i32(uint32_t v)
{
    return {(char)(v >> 24), (char)(v >> 16), (char)(v >> 8), (char)v};
}

inline std::string f32(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return i32(bits);
}

inline std::string message(const std::string& address, const std::string& tags, const std::string& data)
{
    return str(address) + str(tags) + data;
}

// A bundle with time tag 1 ("now") of the given elements, each behind its size.
inline std::string bundle(const std::vector<std::string>& elements)
{
    std::string b = str("#bundle") + i32(0) + i32(1);
    for (const auto& e : elements)
        b += i32((uint32_t)e.size()) + e;
    return b;
}
} // namespace OscBytes
