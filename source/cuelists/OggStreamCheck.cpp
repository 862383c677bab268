#include "cuelists/OggStreamCheck.h"

#include "base/TermMsg.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <optional>
#include <set>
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

// The channels and rate of the stream whose first page is at `at`, when libvorbis
// takes its three headers (identification, comments, setup) as libvorbisfile gives
// them to it: page by page, the pages of other streams passed over. None for a
// stream of another codec or with a header libvorbis refuses. At most `budget`
// bytes are read, and it is charged for them.
std::optional<Format> vorbisHeaders(juce::InputStream& in, juce::int64 at, juce::int64& budget)
{
    const auto position = in.getPosition();
    in.setPosition(at);
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state stream;
    bool streamMade = false, failed = false;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    int packets = 0;
    while (!failed && packets < 3)
    {
        ogg_page page;
        const int got = ogg_sync_pageout(&sync, &page);
        if (got == 0)
        {
            constexpr int chunk = 4096;
            char* buffer = budget > 0 ? ogg_sync_buffer(&sync, chunk) : nullptr;
            const int n = buffer != nullptr ? in.read(buffer, chunk) : 0;
            failed = n <= 0;
            if (n > 0)
            {
                budget -= n;
                ogg_sync_wrote(&sync, n);
            }
            continue;
        }
        if (got < 0)
            continue; // bytes that are no page
        if (!streamMade)
        {
            failed = ogg_page_bos(&page) == 0;
            if (failed)
                break;
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streamMade = true;
        }
        if (ogg_page_serialno(&page) != stream.serialno)
            continue;
        failed = ogg_stream_pagein(&stream, &page) != 0;
        ogg_packet packet;
        for (int out; !failed && packets < 3 && (out = ogg_stream_packetout(&stream, &packet)) != 0;
             ++packets)
            failed = out < 0 || (packets == 0 && vorbis_synthesis_idheader(&packet) == 0) ||
                     vorbis_synthesis_headerin(&info, &comment, &packet) != 0;
    }
    std::optional<Format> format;
    if (!failed)
        format = Format{info.channels, (juce::uint32)info.rate};
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    if (streamMade)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    in.setPosition(position);
    return format;
}

// The pages libogg finds (their checksums checked) in `size` bytes from `at`.
std::vector<ogg_page> pagesIn(juce::InputStream& in, juce::int64 at, int size, ogg_sync_state& sync)
{
    std::vector<ogg_page> pages;
    in.setPosition(at);
    char* buffer = ogg_sync_buffer(&sync, size);
    const int n = buffer != nullptr ? in.read(buffer, size) : 0;
    if (n <= 0)
        return pages;
    ogg_sync_wrote(&sync, n);
    ogg_page page;
    for (long got; (got = ogg_sync_pageseek(&sync, &page)) != 0;)
        if (got > 0)
            pages.push_back(page);
    return pages;
}

// A page is at most 65,307 bytes long: the last 64 KiB of a file that ends with one
// hold it whole.
constexpr int tailWindow = 1 << 16;

// Whether the file ends with a page. libvorbisfile looks for the last
// page backwards from the end, reading on to the end again at each step back: behind a
// tail without pages (padding, another file appended) that costs it time that grows
// with the square of the tail, tens of seconds for some megabytes.
bool endsWithAPage(juce::InputStream& in, juce::int64 start)
{
    const auto total = in.getTotalLength();
    if (total < 0)
        return false;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    const auto from = juce::jmax(start, total - tailWindow);
    const bool found = !pagesIn(in, from, (int)(total - from), sync).empty();
    ogg_sync_clear(&sync);
    return found;
}

// A file libvorbisfile opens as one stream: its first page begins a Vorbis stream
// (the only one beginning there) whose headers agree, and its last page belongs to
// that stream. libvorbisfile then looks for no further stream, and while playing
// passes over pages of any other: nothing between the two is read at opening.
bool isOneStream(juce::InputStream& in, juce::int64 start)
{
    const auto total = in.getTotalLength();
    if (total < 0)
        return false;
    std::optional<juce::uint32> serial;
    {
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        const auto pages = pagesIn(in, start, tailWindow, sync);
        if (pages.size() >= 2 && ogg_page_bos(&pages[0]) != 0 && ogg_page_bos(&pages[1]) == 0)
            serial = (juce::uint32)ogg_page_serialno(&pages[0]);
        ogg_sync_clear(&sync);
    }
    if (!serial)
        return false;
    juce::int64 budget = maxHeaderBytes;
    if (!vorbisHeaders(in, start, budget))
        return false;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    const auto from = juce::jmax(start, total - tailWindow);
    const auto pages = pagesIn(in, from, (int)(total - from), sync);
    const bool same = !pages.empty() && (juce::uint32)ogg_page_serialno(&pages.back()) == *serial;
    ogg_sync_clear(&sync);
    return same;
}
} // namespace

// Each stream begins with a page marked as its first; the file is read page by page
// as libogg finds pages, their checksums checked.
// libvorbisfile looks for a first page only in a file's first 64 KiB (a WAV may hold
// an Ogg stream); a file without one there is not searched further.
//
// libvorbisfile finds the streams of a chain after the first by bisection, and
// when one of them fails to open (a header libvorbis refuses, no Vorbis stream where
// a new one begins) it keeps the memory it took for the streams found so far. So
// every stream must be a Vorbis stream whose headers libvorbis takes, and every page
// must belong to a stream begun before it.
//
// Where its bisection lands in bytes that are no page, libvorbisfile looks for the
// page before them a block of 64 KiB further back at each step, reading on to where
// it started each time: behind megabytes between two links that costs it time that
// grows with the square of the gap, minutes for tens of megabytes. Up to a block of
// such bytes (a page whose checksum fails, a few bytes of junk) costs it a step or
// two; more, and the file is refused as soon as they are read.
bool agrees(juce::InputStream& in, const juce::String& name)
{
    const auto start = in.getPosition();
    const bool ends = endsWithAPage(in, start);
    in.setPosition(start);
    if (!ends)
        return false;
    // Most files are one stream: checked from their first and last pages alone.
    const bool one = isOneStream(in, start);
    in.setPosition(start);
    if (one)
        return true;
    constexpr int block = 1 << 16;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    int streams = 0;
    bool ok = true, pages = false;
    juce::int64 at = start, read = 0, gapAt = -1;
    std::optional<Format> first;
    std::set<juce::uint32> serials;
    juce::int64 headerBudget = maxHeaderBytes;
    while (ok)
    {
        ogg_page page;
        const long got = ogg_sync_pageseek(&sync, &page);
        if (got == 0)
        {
            // No page in the first block: libvorbisfile looks no further.
            if (!pages && read >= block)
                break;
            char* buffer = ogg_sync_buffer(&sync, block);
            const int n = buffer != nullptr ? in.read(buffer, block) : 0;
            if (n <= 0)
                break;
            ogg_sync_wrote(&sync, n);
            read += n;
            continue;
        }
        if (got < 0)
        {
            if (pages && gapAt < 0)
                gapAt = at;
            at -= got;
            if (gapAt < 0 || at - gapAt <= maxGapBytes)
                continue;
            // The file ends with a page: one follows these bytes.
            TermMsg("Ogg file " + (name.isNotEmpty() ? "'" + name + "' " : juce::String()) +
                    "has more than " + juce::String(maxGapBytes / 1024) +
                    " KiB that are no page between its pages, from byte " + juce::String(gapAt - start) +
                    ": it is not opened.");
            ok = false;
            break;
        }
        gapAt = -1;
        pages = true;
        const auto serial = (juce::uint32)ogg_page_serialno(&page);
        if (ogg_page_bos(&page) != 0)
        {
            ok = ++streams <= maxStreams;
            const auto format = ok ? vorbisHeaders(in, at, headerBudget) : std::nullopt;
            ok = format && (!first || *format == *first);
            first = first ? first : format;
            serials.insert(serial);
        }
        else
            ok = serials.count(serial) != 0;
        at += got;
    }
    ogg_sync_clear(&sync);
    in.setPosition(start);
    return ok;
}
} // namespace OggStreamCheck
