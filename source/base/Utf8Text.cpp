#include "base/Utf8Text.h"

#include <cstring>

namespace
{
constexpr char replacement[] = "\xEF\xBF\xBD"; // U+FFFD

// Length of the well-formed sequence starting at bytes[0], or 0 when it is not one.
// On 0, `consumed` is the length of its longest valid prefix (at least 1), which is
// replaced by one U+FFFD: the Unicode standard's "maximal subpart" rule.
size_t sequenceLength(const unsigned char* bytes, size_t available, size_t& consumed)
{
    consumed = 1;
    const unsigned char lead = bytes[0];
    if (lead >= 0x01 && lead <= 0x7F)
        return 1;

    size_t length = 0;
    unsigned char secondMin = 0x80, secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        if (lead == 0xE0)
            secondMin = 0xA0; // shorter forms are overlong
        else if (lead == 0xED)
            secondMax = 0x9F; // D800 to DFFF are surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            secondMin = 0x90; // overlong
        else if (lead == 0xF4)
            secondMax = 0x8F; // above U+10FFFF
    }
    else
        return 0; // NUL, a continuation byte, C0, C1 or F5 to FF

    for (size_t i = 1; i < length; ++i)
    {
        if (i >= available)
            return 0;
        const unsigned char min = i == 1 ? secondMin : 0x80;
        const unsigned char max = i == 1 ? secondMax : 0xBF;
        if (bytes[i] < min || bytes[i] > max)
            return 0;
        consumed = i + 1;
    }
    return length;
}

juce::String fromCheckedBytes(const char* begin, size_t length)
{
    return juce::String(juce::CharPointer_UTF8(begin), juce::CharPointer_UTF8(begin + length));
}
} // namespace

juce::String textFromUtf8(const char* bytes, size_t length)
{
    if (bytes == nullptr || length == 0)
        return {};
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);

    // Most text is clean: it is copied as it stands.
    size_t i = 0;
    size_t consumed = 0;
    for (size_t n; i < length && (n = sequenceLength(in + i, length - i, consumed)) != 0;)
        i += n;
    if (i == length)
        return fromCheckedBytes(bytes, length);

    std::string out(bytes, i);
    out.reserve(length + 16);
    while (i < length)
    {
        const size_t n = sequenceLength(in + i, length - i, consumed);
        if (n != 0)
        {
            out.append(bytes + i, n);
            i += n;
        }
        else
        {
            out.append(replacement, 3);
            i += consumed;
        }
    }
    return fromCheckedBytes(out.data(), out.size());
}

bool isStrictUtf8(const char* bytes, size_t length)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes);
    size_t consumed = 0;
    for (size_t i = 0, n; i < length; i += n)
        if ((n = sequenceLength(in + i, length - i, consumed)) == 0)
            return false;
    return true;
}

juce::String textFromUtf8(const std::string& bytes)
{
    return textFromUtf8(bytes.data(), bytes.size());
}

juce::String documentFromUtf8(const juce::MemoryBlock& bytes)
{
    const auto* text = static_cast<const char*>(bytes.getData());
    size_t length = bytes.getSize();
    if (length >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
    {
        text += 3;
        length -= 3;
    }
    return textFromUtf8(text, length);
}

juce::String textFromCString(const char* text)
{
    return text != nullptr ? textFromUtf8(text, std::strlen(text)) : juce::String();
}

juce::String textFromFile(const juce::File& file)
{
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data))
        return {};
    return documentFromUtf8(data);
}
