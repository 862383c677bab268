#include "windows/GifDecoder.h"

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace GifDecoder
{
namespace
{
class Reader
{
public:
    Reader(const void* data, size_t size) : bytes(static_cast<const juce::uint8*>(data)), end(size) {}

    std::optional<juce::uint8> byte()
    {
        if (at >= end)
            return std::nullopt;
        return bytes[at++];
    }
    const juce::uint8* take(size_t count)
    {
        if (end - at < count)
            return nullptr;
        const auto* start = bytes + at;
        at += count;
        return start;
    }
    // A chain of sub-blocks up to its empty one; false when the file ends first.
    bool readSubBlocks(std::vector<juce::uint8>* into)
    {
        for (;;)
        {
            const auto length = byte();
            if (!length)
                return false;
            if (*length == 0)
                return true;
            const auto* block = take(*length);
            if (block == nullptr)
                return false;
            if (into != nullptr)
                into->insert(into->end(), block, block + *length);
        }
    }

private:
    const juce::uint8* bytes;
    size_t end;
    size_t at = 0;
};

using Palette = std::array<juce::PixelARGB, 256>;

// A colour table of 2 << (flags & 7) entries; entries past it stay opaque black.
bool readPalette(Reader& in, juce::uint8 flags, Palette& palette)
{
    palette.fill(juce::PixelARGB(0xff, 0, 0, 0));
    const int count = 2 << (flags & 7);
    const auto* rgb = in.take((size_t)count * 3);
    if (rgb == nullptr)
        return false;
    for (int i = 0; i < count; ++i)
        palette[(size_t)i] = juce::PixelARGB(0xff, rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
    return true;
}

class BitReader
{
public:
    explicit BitReader(const std::vector<juce::uint8>& source) : bytes(source) {}

    // The next code of the given width, least significant bit first; none at the end.
    std::optional<int> code(int width)
    {
        if (bitAt + (size_t)width > bytes.size() * 8)
            return std::nullopt;
        int value = 0;
        for (int i = 0; i < width; ++i, ++bitAt)
            if ((bytes[bitAt >> 3] >> (bitAt & 7)) & 1)
                value |= 1 << i;
        return value;
    }

private:
    const std::vector<juce::uint8>& bytes;
    size_t bitAt = 0;
};

// Expands the codes into at most `count` colour indexes. False for a code the
// table cannot hold yet; codes that end early leave the indexes short.
bool decompress(const std::vector<juce::uint8>& data, int minCodeSize, size_t count,
                std::vector<juce::uint8>& indexes)
{
    constexpr int maxCodes = 4096;
    const int clear = 1 << minCodeSize, endCode = clear + 1;
    // Each entry is an earlier entry (or a single index) and one index more, so
    // following an entry to its start visits fewer than maxCodes entries.
    std::array<juce::uint16, maxCodes> prefix{};
    std::array<juce::uint8, maxCodes> suffix{};
    std::array<juce::uint8, maxCodes> first{};
    std::array<juce::uint8, maxCodes + 1> string{};
    for (int i = 0; i < clear; ++i)
        suffix[(size_t)i] = first[(size_t)i] = (juce::uint8)i;

    BitReader bits(data);
    int width = minCodeSize + 1, next = clear + 2, previous = -1;
    while (indexes.size() < count)
    {
        const auto code = bits.code(width);
        if (!code || *code == endCode)
            return true;
        if (*code == clear)
        {
            width = minCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (previous < 0)
        {
            if (*code > clear)
                return false;
            indexes.push_back((juce::uint8)*code);
            previous = *code;
            continue;
        }
        if (*code > next || (*code == next && next >= maxCodes))
            return false;
        // A code one past the table is the previous string and its own first index.
        const bool known = *code < next;
        size_t length = 0;
        if (!known)
            string[length++] = first[(size_t)previous];
        for (int c = known ? *code : previous;; c = prefix[(size_t)c])
        {
            string[length++] = suffix[(size_t)c];
            if (c < clear)
                break;
        }
        for (size_t i = length; i-- > 0 && indexes.size() < count;)
            indexes.push_back(string[i]);
        if (next < maxCodes)
        {
            prefix[(size_t)next] = (juce::uint16)previous;
            suffix[(size_t)next] = string[length - 1];
            first[(size_t)next] = first[(size_t)previous];
            if (++next == 1 << width && width < 12)
                ++width;
        }
        previous = *code;
    }
    return true;
}

// Row r of the decoded order for an interlaced frame: every 8th row from 0, every
// 8th from 4, every 4th from 2, then every 2nd from 1.
int interlacedRow(int r, int height)
{
    for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
    {
        const int rows = start < height ? (height - start + step - 1) / step : 0;
        if (r < rows)
            return start + r * step;
        r -= rows;
    }
    return -1;
}
} // namespace

juce::Image decode(const void* data, size_t size, bool (*acceptSize)(juce::Point<int>))
{
    Reader in(data, size);
    const auto* header = in.take(13);
    if (header == nullptr || (std::memcmp(header, "GIF87a", 6) != 0 && std::memcmp(header, "GIF89a", 6) != 0))
        return {};
    Palette global;
    global.fill(juce::PixelARGB(0xff, 0, 0, 0));
    if ((header[10] & 0x80) != 0 && !readPalette(in, header[10], global))
        return {};

    int transparent = -1;
    for (;;)
    {
        const auto kind = in.byte();
        if (!kind)
            return {};
        if (*kind == '!')
        {
            const auto label = in.byte();
            std::vector<juce::uint8> body;
            if (!label || !in.readSubBlocks(&body))
                return {};
            // A graphic control extension: flags, delay, transparent index.
            if (*label == 0xf9 && body.size() >= 4)
                transparent = (body[0] & 1) != 0 ? body[3] : -1;
            continue;
        }
        if (*kind != ',')
            return {};

        const auto* frame = in.take(9);
        if (frame == nullptr)
            return {};
        const juce::Point<int> frameSize(juce::ByteOrder::littleEndianShort(frame + 4),
                                         juce::ByteOrder::littleEndianShort(frame + 6));
        if (frameSize.x <= 0 || frameSize.y <= 0 || !acceptSize(frameSize))
            return {};
        Palette palette = global;
        if ((frame[8] & 0x80) != 0 && !readPalette(in, frame[8], palette))
            return {};
        const auto minCodeSize = in.byte();
        if (!minCodeSize || *minCodeSize < 2 || *minCodeSize > 8)
            return {};
        std::vector<juce::uint8> codes;
        in.readSubBlocks(&codes); // a file cut short keeps what it has

        const auto width = (size_t)frameSize.x, height = (size_t)frameSize.y;
        std::vector<juce::uint8> indexes;
        if (!decompress(codes, *minCodeSize, width * height, indexes))
            return {};
        if (transparent >= 0)
            palette[(size_t)transparent] = juce::PixelARGB(0, 0, 0, 0);

        juce::Image image(juce::Image::ARGB, frameSize.x, frameSize.y, true, juce::SoftwareImageType());
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        const bool interlaced = (frame[8] & 0x40) != 0;
        for (size_t i = 0; i < indexes.size(); ++i)
        {
            const int row = (int)(i / width);
            const int y = interlaced ? interlacedRow(row, frameSize.y) : row;
            *reinterpret_cast<juce::PixelARGB*>(pixels.getPixelPointer((int)(i % width), y)) =
                palette[indexes[i]];
        }
        return image;
    }
}
} // namespace GifDecoder
