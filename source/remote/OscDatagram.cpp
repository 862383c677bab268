/*
 * Parses a datagram into a JUCE message or bundle, or into nothing as soon as a byte breaks the
 * format. The Reader moves through the bytes and refuses to pass its end, so the functions above
 * it have to check results, not lengths. readElement picks message or bundle by the first byte;
 * readBundle gives each element a Reader of its own and calls readElement again, one level deeper.
 * A failure at any depth rejects the whole datagram, so no partly read bundle gets out.
 */
#include "remote/OscDatagram.h"

#include "base/Utf8Text.h"

#include <cstdint>
#include <cstring>

namespace
{
// Reads [data, end) from the front; every read checks the bytes it needs are there.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : pos(data), end(data + size) {}

    size_t remaining() const { return (size_t)(end - pos); }
    bool atEnd() const { return pos == end; }
    const uint8_t* position() const { return pos; }

    bool int32(int32_t& value)
    {
        uint32_t raw = 0;
        if (!word(raw))
            return false;
        value = (int32_t)raw;
        return true;
    }

    bool word(uint32_t& value)
    {
        if (remaining() < 4)
            return false;
        // OSC numbers are big-endian. The bytes are widened to unsigned before the shift, as a
        // first byte of 128 or more would not fit a signed int.
        value = ((uint32_t)pos[0] << 24) | ((uint32_t)pos[1] << 16) | ((uint32_t)pos[2] << 8) | pos[3];
        pos += 4;
        return true;
    }

    bool uint64(uint64_t& value)
    {
        // The high word comes first. If the low one is missing, the high one has already been
        // consumed, which is harmless because callers give up on failure.
        uint32_t high = 0, low = 0;
        if (!word(high) || !word(low))
            return false;
        value = ((uint64_t)high << 32) | low;
        return true;
    }

    // A NUL-terminated string and the zeros that pad it to a multiple of 4 bytes; the
    // bytes before the NUL go to text and length.
    bool paddedString(const char*& text, size_t& length)
    {
        // The search is bounded by the bytes left, so a string without its NUL is refused instead
        // of being read past the end.
        const auto* nul = static_cast<const uint8_t*>(std::memchr(pos, 0, remaining()));
        if (nul == nullptr)
            return false;
        text = reinterpret_cast<const char*>(pos);
        length = (size_t)(nul - pos);
        // The NUL counts as content: "/abc" takes 5 bytes and is padded to 8.
        return skipPadded(length + 1);
    }

    // count bytes of content, then zeros up to the next multiple of 4.
    bool skipPadded(size_t count)
    {
        // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
        const size_t padded = (count + 3) & ~(size_t)3;
        // Testing count as well catches a value so large that rounding it up wraps round to a
        // small number.
        if (count > remaining() || padded > remaining())
            return false;
        for (size_t i = count; i < padded; ++i)
            if (pos[i] != 0)
                return false;
        pos += padded;
        return true;
    }

private:
    const uint8_t* pos;
    const uint8_t* end;
};

// OSC 1.0 leaves ' ' and '#' out of addresses; every other printable ASCII character
// may appear (the wildcard characters in patterns included).
bool isAddress(const char* text, size_t length)
{
    if (length == 0 || text[0] != '/')
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        const auto c = (unsigned char)text[i];
        if (c <= ' ' || c > '~' || c == '#')
            return false;
    }
    return true;
}

std::optional<juce::OSCMessage> readMessage(Reader& in)
{
    const char* address = nullptr;
    size_t addressLength = 0;
    if (!in.paddedString(address, addressLength) || !isAddress(address, addressLength))
        return std::nullopt;
    const char* tags = nullptr;
    size_t tagCount = 0;
    // A message without a type-tag string is refused; one without arguments still needs the comma.
    if (!in.paddedString(tags, tagCount) || tagCount == 0 || tags[0] != ',')
        return std::nullopt;

    std::optional<juce::OSCMessage> message;
    try
    {
        // isAddress has already limited the text to ASCII, but JUCE may still reject the pattern,
        // and it does so by throwing.
        message.emplace(juce::OSCAddressPattern(juce::String(address, addressLength)));
    }
    catch (const juce::OSCFormatError&)
    {
        return std::nullopt;
    }

    // Starts behind the comma. Arguments are read in tag order, each from where the one before it
    // ended.
    for (size_t i = 1; i < tagCount; ++i)
    {
        switch (tags[i])
        {
        case 'i':
        {
            int32_t n = 0;
            if (!in.int32(n))
                return std::nullopt;
            message->addInt32(n);
            break;
        }
        case 'f':
        {
            uint32_t bits = 0;
            if (!in.word(bits))
                return std::nullopt;
            float f = 0.0f;
            // Copies the bit pattern unchanged, so NaN and infinity get through and are left to
            // the receiver to refuse.
            std::memcpy(&f, &bits, sizeof f);
            message->addFloat32(f);
            break;
        }
        case 'r':
        {
            uint32_t colour = 0;
            if (!in.word(colour))
                return std::nullopt;
            message->addColour(juce::OSCColour::fromInt32(colour));
            break;
        }
        case 's':
        {
            const char* text = nullptr;
            size_t length = 0;
            if (!in.paddedString(text, length))
                return std::nullopt;
            message->addString(textFromUtf8(text, length));
            break;
        }
        case 'b':
        {
            int32_t length = 0;
            // A negative length has to be refused before the cast to size_t, which would make it
            // enormous.
            if (!in.int32(length) || length < 0)
                return std::nullopt;
            // Taken before skipPadded, which moves the position past the blob.
            const auto* bytes = in.position();
            if (!in.skipPadded((size_t)length))
                return std::nullopt;
            message->addBlob(juce::MemoryBlock(bytes, (size_t)length));
            break;
        }
        default:
            return std::nullopt; // a type JUCE cannot hold, or one whose data size is unknown
        }
    }
    return message;
}

// Declared ahead because bundles and elements read each other recursively.
std::optional<juce::OSCBundle::Element> readElement(Reader& in, int depth);

std::optional<juce::OSCBundle> readBundle(Reader& in, int depth)
{
    const char* head = nullptr;
    size_t headLength = 0;
    uint64_t timeTag = 0;
    // The outermost bundle has depth 0, so eight more may be nested inside it and a ninth is
    // refused. This bounds the recursion whatever the datagram holds.
    if (depth > OscDatagram::maxBundleDepth || !in.paddedString(head, headLength) || headLength != 7 ||
        std::memcmp(head, "#bundle", 7) != 0 || !in.uint64(timeTag))
        return std::nullopt;

    juce::OSCBundle bundle{juce::OSCTimeTag(timeTag)};
    // A bundle that ends after its time tag is valid and has no elements.
    while (!in.atEnd())
    {
        int32_t size = 0;
        if (!in.int32(size) || size <= 0 || size % 4 != 0 || (size_t)size > in.remaining())
            return std::nullopt;
        // Limited to the element's own bytes, so its content cannot run into the next element.
        Reader element(in.position(), (size_t)size);
        auto content = readElement(element, depth + 1);
        if (!content)
            return std::nullopt;
        bundle.addElement(*content);
        // Cannot fail: size is a multiple of 4 and was checked against the bytes left.
        in.skipPadded((size_t)size);
    }
    return bundle;
}

// A message or a bundle that takes all of in.
std::optional<juce::OSCBundle::Element> readElement(Reader& in, int depth)
{
    // The empty case must be ruled out before the first byte is looked at.
    if (in.remaining() == 0 || in.remaining() % 4 != 0)
        return std::nullopt;
    if (*in.position() == '/')
    {
        auto message = readMessage(in);
        // Bytes left over after the last argument make the message invalid.
        if (!message || !in.atEnd())
            return std::nullopt;
        return juce::OSCBundle::Element(*message);
    }
    auto bundle = readBundle(in, depth);
    if (!bundle)
        return std::nullopt;
    return juce::OSCBundle::Element(*bundle);
}
} // namespace

std::optional<juce::OSCBundle::Element> OscDatagram::read(const void* data, size_t size)
{
    if (data == nullptr)
        return std::nullopt;
    Reader in(static_cast<const uint8_t*>(data), size);
    return readElement(in, 0);
}
