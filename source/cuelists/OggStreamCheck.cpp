#include "cuelists/OggStreamCheck.h"

#include <cstring>
#include <optional>
#include <vector>

namespace OggStreamCheck
{
namespace
{
// A page: "OggS", version, flags, granule (8), serial (4), sequence (4), CRC (4),
// segment count, then that many segment sizes and the data.
constexpr int pageHeader = 27;
// A Vorbis identification packet: type 1, "vorbis", version (4), channels (1),
// rate (4, little-endian), ...
constexpr int identBytes = 16;

struct Format
{
    int channels;
    juce::uint32 rate;
    bool operator==(const Format& other) const { return channels == other.channels && rate == other.rate; }
};

// The channels and rate the first page of a stream, at `at`, names when its first
// packet is a Vorbis identification header; none for a stream of another codec.
std::optional<Format> identification(juce::InputStream& in, juce::int64 at)
{
    unsigned char page[pageHeader + 255 + identBytes];
    const auto position = in.getPosition();
    in.setPosition(at);
    const int n = in.read(page, (int)sizeof(page));
    in.setPosition(position);
    if (n < pageHeader)
        return std::nullopt;
    const int data = pageHeader + page[26];
    if (n < data + identBytes || page[data] != 1 || std::memcmp(page + data + 1, "vorbis", 6) != 0)
        return std::nullopt;
    return Format{page[data + 11], juce::ByteOrder::littleEndianInt(page + data + 12)};
}
} // namespace

// Each stream begins with a page marked as its first; the file is searched for those
// pages as libvorbisfile searches for pages (garbage between them included).
// libvorbisfile looks for a first page only in a file's first 64 KiB (a WAV may hold
// an Ogg stream); a file without one there is not searched further.
bool agrees(juce::InputStream& in)
{
    constexpr size_t block = 1 << 16, header = 6; // "OggS", version 0, flags
    const auto start = in.getPosition();
    std::vector<char> buffer(block + header);
    size_t kept = 0;
    int streams = 0;
    bool pages = false, ok = true;
    std::optional<Format> first;
    for (int n; ok && (n = in.read(buffer.data() + kept, (int)block)) > 0;)
    {
        const size_t size = kept + (size_t)n;
        const auto bufferAt = in.getPosition() - (juce::int64)size;
        const char* at = buffer.data();
        const char* const end = buffer.data() + size;
        while (ok && end - at >= (std::ptrdiff_t)header &&
               (at = static_cast<const char*>(std::memchr(at, 'O', (size_t)(end - at - (header - 1))))) !=
                   nullptr)
        {
            const bool page = std::memcmp(at, "OggS", 4) == 0;
            pages = pages || page;
            if (page && at[4] == 0 && (at[5] & 2) != 0)
            {
                ok = ++streams <= maxStreams;
                if (const auto format = identification(in, bufferAt + (at - buffer.data())))
                {
                    ok = ok && (!first || *format == *first);
                    first = first ? first : format;
                }
            }
            ++at;
        }
        if (!pages)
            break;
        kept = std::min(size, header - 1);
        std::memmove(buffer.data(), end - kept, kept);
    }
    in.setPosition(start);
    return ok;
}
} // namespace OggStreamCheck
