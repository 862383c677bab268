#include "cuelists/AudioFiles.h"

#include "base/RegularFile.h"
#include "base/Utf8Text.h"
#include "cuelists/FlacFrameReader.h"
#include "cuelists/OggStreamCheck.h"
#include "cuelists/SharedAudio.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include <sys/stat.h>

namespace AudioFiles
{
namespace
{
// Large enough for any real recording; only devices and fifos must be kept out.
constexpr juce::int64 maxFileBytes = (juce::int64)64 * 1024 * 1024 * 1024;

bool isUncompressed(const juce::AudioFormatReader& reader)
{
    return reader.getFormatName() == juce::WavAudioFormat().getFormatName() ||
           reader.getFormatName() == juce::AiffAudioFormat().getFormatName();
}

// JUCE walks every chunk of a WAV or AIFF file on each open, and a drag over a
// timeline opens it; no recording has more chunks than this.
constexpr int maxChunks = 1024;
// The program reads none of a file's metadata (markers, loops, descriptions), and
// JUCE keeps several strings for each entry of it while the reader lives: a few MB
// of cue labels cost seconds and hundreds of MB on every open. Metadata chunks are
// read here in file order while they add up to at most `maxMetadataBytes`; those of
// them within `maxMetadataEntries` entries in all, whose texts are UTF-8, are shown
// to JUCE, and every other one is hidden from it.
constexpr juce::int64 maxMetadataBytes = 1 << 20;
constexpr juce::int64 maxMetadataEntries = 1024;

bool is(const char* id, const char* name)
{
    return std::memcmp(id, name, 4) == 0;
}

// JUCE makes a string of a metadata text's bytes as they stand; only those up to a
// NUL count.
bool isText(const char* bytes, size_t length)
{
    const auto* nul = static_cast<const char*>(std::memchr(bytes, 0, length));
    return isStrictUtf8(bytes, nul != nullptr ? (size_t)(nul - bytes) : length);
}

// The bytes of a chunk, little- or big-endian fields read within them.
struct Bytes
{
    const char* data;
    juce::int64 size;
    bool has(juce::int64 at, juce::int64 n) const { return at >= 0 && n >= 0 && at + n <= size; }
    juce::uint32 le32(juce::int64 at) const { return juce::ByteOrder::littleEndianInt(data + at); }
    juce::uint32 be32(juce::int64 at) const { return juce::ByteOrder::bigEndianInt(data + at); }
    juce::uint16 be16(juce::int64 at) const { return juce::ByteOrder::bigEndianShort(data + at); }
    bool text(juce::int64 at, juce::int64 n) const { return isText(data + at, (size_t)n); }
};

// What a metadata chunk holds as JUCE reads it: whether its entries fit it, how
// many there are, and whether every text among them is UTF-8.
struct ChunkFacts
{
    bool fits = true;
    juce::int64 entries = 1;
    bool texts = true;
};

// What the walk of a file decides: refuse it, or hide some of its chunks from JUCE
// (their ids, at these places, read as an id JUCE does not know, so it skips them).
struct Verdict
{
    bool refused = false;
    std::vector<juce::int64> hidden;
    juce::int64 bytesRead = 0, entriesShown = 0;

    // A metadata chunk JUCE reads, fitting the file, with its id at `idAt`: its
    // bytes are read here while the budget lasts.
    template <typename Walk>
    void metadata(juce::InputStream& in, juce::int64 idAt, juce::int64 size, juce::int64 extra, Walk&& walk)
    {
        if (size > maxMetadataBytes - bytesRead)
        {
            hidden.push_back(idAt);
            return;
        }
        bytesRead += size;
        juce::MemoryBlock body;
        in.setPosition(idAt + 8);
        in.readIntoMemoryBlock(body, (ssize_t)(size + extra));
        const ChunkFacts facts =
            walk(Bytes{static_cast<const char*>(body.getData()), (juce::int64)body.getSize()});
        if (!facts.fits)
            refused = true;
        else if (facts.texts && facts.entries <= maxMetadataEntries - entriesShown)
            entriesShown += facts.entries;
        else
            hidden.push_back(idAt);
    }
};

// JUCE reads a cue label or note ("labl", "note": a 4-byte cue id, then text) and a
// region text ("ltxt": 20 bytes of fields, then text) with a text length of the
// entry's declared length less that fixed part. A shorter entry gives a negative
// length, which JUCE reads as "to the end of the file", and then it seeks back: a
// whole-file read for every 8 bytes of such entries, minutes for a few megabytes.
// Entries are walked as JUCE walks them (its 32-bit sum of a length and its pad
// byte included); each of these must hold its fixed part and end inside its list.
// `list` holds the list's `size` bytes ("adtl" first), its pad byte and what follows.
ChunkFacts adtlEntries(const Bytes& list, juce::int64 size)
{
    ChunkFacts facts;
    const auto walkEnd = size + (size & 1);
    for (juce::int64 at = 4; at < walkEnd && list.has(at, 8); ++facts.entries)
    {
        const char* id = list.data + at;
        const auto length = list.le32(at + 4);
        const auto body = at + 8;
        const juce::int64 fixedPart = is(id, "labl") || is(id, "note") ? 4 : is(id, "ltxt") ? 20 : -1;
        if (fixedPart >= 0)
        {
            if (length < fixedPart || body + length > size)
                return {false};
            facts.texts = facts.texts && list.text(body + fixedPart, length - fixedPart);
        }
        at = body + (juce::uint32)(length + (length & 1));
    }
    return facts;
}

// The ids JUCE's WAV reader takes as texts in a "LIST"/"INFO" chunk (as it does,
// ignoring case).
bool isInfoText(const char* id)
{
    static const juce::StringArray ids = juce::StringArray::fromTokens(
        "IARL IART IBSU ICNM CMNT COMM ICMT ICMS ICOP ICDS ICNT ICRP ICRD IDIT ICAS IDIM DIRC IDST IDPI IEDT "
        "IAS8 CODE TCDO IENG IAS5 IAS1 IAS4 GENR IKEY LANG TLEN ILGT LOCA ILIU ILGU IMED IMBI IMBU IMIT IMIU "
        "IMUS IAS9 PRT2 TORG PRT1 IPRO IPRD IPDS ISDT RATE AGES IRTD IRIP ISGN IAS2 IAS7 ISHP IAS6 ISFT DISP "
        "ISRC ISRF ISTR STAR TCOD STAT ISBJ TAPE ITCH IAS3 ISMP INAM IPRT TRCK TURL VMAJ VMIN TVER IWMU IWRI "
        "YEAR",
        false);
    juce::String upper;
    for (int i = 0; i < 4; ++i)
    {
        if (id[i] <= ' ' || id[i] > '~')
            return false;
        upper += (juce::juce_wchar)(id[i] >= 'a' && id[i] <= 'z' ? id[i] - 'a' + 'A' : id[i]);
    }
    return ids.contains(upper);
}

// JUCE walks an "INFO" list 4 bytes of id and 4 of length at a time, reading the
// text of an id it knows and stepping past the length of one it does not.
ChunkFacts infoEntries(const Bytes& list, juce::int64 size)
{
    ChunkFacts facts;
    const auto chunkEnd = size + (size & 1);
    for (juce::int64 at = 4; at < chunkEnd && list.has(at, 4); ++facts.entries)
    {
        const char* id = list.data + at;
        at += 4;
        if (chunkEnd - at <= 0 || !list.has(at, 4))
            break;
        const auto length = juce::jmin(chunkEnd - at, (juce::int64)(juce::int32)list.le32(at));
        at += 4;
        if (length <= 0)
            break;
        if (isInfoText(id))
        {
            const auto n = juce::jmin(length, list.size - at);
            facts.texts = facts.texts && list.text(at, n);
            at += n;
        }
    }
    return facts;
}

// The texts of a broadcast description ("bext"): fixed fields of 256, 32, 32, 10
// and 8 bytes, then the coding history from byte 602 to the end.
ChunkFacts bextTexts(const Bytes& bext)
{
    ChunkFacts facts;
    const juce::int64 fields[][2] = {{0, 256}, {256, 32}, {288, 32}, {320, 10}, {330, 8}, {602, bext.size}};
    for (const auto& [at, length] : fields)
        if (at < bext.size)
            facts.texts = facts.texts && bext.text(at, juce::jmin(length, bext.size - at));
    return facts;
}

// JUCE's WAV reader walks every chunk and computes with each "fmt " chunk it meets:
// it names one speaker per declared channel (past the end of its speaker list for a
// few hundred) and, for samples over 64 bits, divides by the declared rate. Its
// metadata chunks it reads into memory of their declared size and walks entry by
// entry up to that size: a few bytes declaring 2 GB of sampler loops kept it busy
// for minutes, and a list running past the end of the file never let it go. The
// chunks are walked here the way JUCE walks them, and a file with any such chunk
// outside the bounds is refused before JUCE reads it; XML texts ("iXML", "axml")
// JUCE is never shown.
void walkWav(juce::InputStream& in, Verdict& verdict)
{
    char riff[4], wave[4];
    if (in.read(riff, 4) != 4 || (!is(riff, "RIFF") && !is(riff, "RF64")))
        return;
    const bool rf64 = is(riff, "RF64");
    in.readInt();
    if (in.read(wave, 4) != 4 || !is(wave, "WAVE"))
        return;
    // An RF64 file's data chunk ends where its leading "ds64" chunk says, not where
    // its own 32-bit size does.
    juce::int64 rf64DataLength = 0;
    const auto total = in.getTotalLength();
    for (int chunks = 0; !in.isExhausted(); ++chunks)
    {
        const auto idAt = in.getPosition();
        char id[4];
        if (in.read(id, 4) != 4)
            break;
        if (chunks == maxChunks)
        {
            verdict.refused = true;
            return;
        }
        const auto size = (juce::int64)(juce::uint32)in.readInt();
        const auto body = in.getPosition();
        auto chunkEnd = body + size + (size & 1);
        if (is(id, "fmt "))
        {
            in.readShort();
            const int channels = (juce::uint16)in.readShort();
            const int rate = in.readInt();
            if (channels > maxChannels || rate < (int)minSampleRate || rate > (int)maxSampleRate)
            {
                verdict.refused = true;
                return;
            }
        }
        else if (rf64 && chunks == 0 && is(id, "ds64") && size >= 28)
        {
            in.readInt64();
            rf64DataLength = in.readInt64();
            if (rf64DataLength > maxFileBytes)
            {
                verdict.refused = true;
                return;
            }
        }
        else if (rf64 && is(id, "data") && rf64DataLength > 0)
        {
            chunkEnd = body + rf64DataLength + (rf64DataLength & 1);
        }
        else if (is(id, "bext") || is(id, "smpl") || is(id, "inst") || is(id, "INST") || is(id, "cue ") ||
                 is(id, "axml") || is(id, "iXML") || is(id, "LIST") || is(id, "acid") || is(id, "Trkn"))
        {
            if (total >= 0 && body + size > total)
            {
                verdict.refused = true;
                return;
            }
            // An empty chunk is not hidden: JUCE stops at an empty chunk it does not
            // know. It reads no text from one.
            if (size == 0)
            {
            }
            else if (is(id, "iXML") || is(id, "axml"))
            {
                verdict.hidden.push_back(idAt);
            }
            else
            {
                // A list is walked up to its end and pad byte, reading the header of
                // an entry there from what follows.
                const juce::int64 extra =
                    is(id, "LIST") ? juce::jmin((juce::int64)9, total - body - size) : 0;
                verdict.metadata(
                    in, idAt, size, juce::jmax((juce::int64)0, extra),
                    [&](const Bytes& b) -> ChunkFacts
                    {
                        if (is(id, "LIST") && size >= 4 && is(b.data, "adtl"))
                            return adtlEntries(b, size);
                        if (is(id, "LIST") && size >= 4 && (is(b.data, "INFO") || is(b.data, "info")))
                            return infoEntries(b, size);
                        if (is(id, "bext"))
                            return bextTexts(b);
                        if (is(id, "Trkn"))
                            return {true, 1, b.text(0, b.size)};
                        // A sampler chunk: 36 bytes of fields, the loop
                        // count at 28, then 24 bytes per loop.
                        if (is(id, "smpl") && size >= 32)
                        {
                            const auto loops = (juce::int64)b.le32(28);
                            return {36 + 24 * loops <= size || loops == 0, 1 + loops};
                        }
                        // Cue points: a count, then 24 bytes each; JUCE
                        // reads those the chunk holds.
                        if (is(id, "cue ") && size >= 4)
                            return {true, 1 + juce::jmin((juce::int64)b.le32(0), (size - 4) / 24)};
                        return {};
                    });
                if (verdict.refused)
                    return;
            }
        }
        else if (size == 0 && !is(id, "data"))
        {
            break; // JUCE stops at an empty chunk it does not know
        }
        if (!in.setPosition(chunkEnd))
            break;
    }
}

// JUCE's AIFF reader reads a marker chunk ("MARK": a count, then per marker an id,
// a position and a name of a length byte, padded to an even size) and a comment
// chunk ("COMT": a count, then per comment a time, an id and a text of a 16-bit
// length, padded) entry by entry up to their count, wherever that leads: a few
// bytes claiming 65,535 markers cost it seconds. Each of these must hold the
// entries it claims; the instrument chunk it reads into memory of its declared size
// must fit the file; a category chunk ("cate", texts JUCE reads past their end) it
// is never shown.
ChunkFacts markEntries(const Bytes& mark)
{
    if (!mark.has(0, 2))
        return {false};
    ChunkFacts facts;
    const int count = mark.be16(0);
    facts.entries = 1 + count;
    juce::int64 at = 2;
    for (int i = 0; i < count; ++i)
    {
        if (!mark.has(at, 7))
            return {false};
        const int length = (juce::uint8)mark.data[at + 6];
        at += 7;
        if (!mark.has(at, length + ((length & 1) == 0 ? 1 : 0)))
            return {false};
        facts.texts = facts.texts && mark.text(at, length);
        at += length + ((length & 1) == 0 ? 1 : 0);
    }
    return facts;
}

ChunkFacts commentEntries(const Bytes& comments)
{
    if (!comments.has(0, 2))
        return {false};
    ChunkFacts facts;
    const int count = comments.be16(0);
    facts.entries = 1 + count;
    juce::int64 at = 2;
    for (int i = 0; i < count; ++i)
    {
        if (!comments.has(at, 8))
            return {false};
        const int length = comments.be16(at + 6);
        at += 8;
        if (!comments.has(at, length + (length & 1)))
            return {false};
        facts.texts = facts.texts && comments.text(at, length + (length & 1));
        at += length + (length & 1);
    }
    return facts;
}

void walkAiff(juce::InputStream& in, Verdict& verdict)
{
    char form[4], type[4];
    if (in.read(form, 4) != 4 || !is(form, "FORM"))
        return;
    const auto length = in.readIntBigEndian();
    const auto end = in.getPosition() + length;
    if (in.read(type, 4) != 4 || (!is(type, "AIFF") && !is(type, "AIFC")))
        return;
    const auto total = in.getTotalLength();
    bool version = false, format = false, sound = false;
    for (int chunks = 0; in.getPosition() < end; ++chunks)
    {
        const auto idAt = in.getPosition();
        char id[4];
        if (in.read(id, 4) != 4)
            break;
        if (chunks == maxChunks)
        {
            verdict.refused = true;
            return;
        }
        const auto size = (juce::int64)(juce::uint32)in.readIntBigEndian();
        const auto body = in.getPosition();
        const auto chunkEnd = body + size;
        version = version || is(id, "FVER");
        format = format || is(id, "COMM");
        sound = sound || is(id, "SSND");
        if (is(id, "MARK") || is(id, "COMT") || is(id, "INST"))
        {
            if (total >= 0 && chunkEnd > total)
            {
                verdict.refused = true;
                return;
            }
            verdict.metadata(in, idAt, size, 0,
                             [&](const Bytes& b) -> ChunkFacts {
                                 return is(id, "MARK")   ? markEntries(b)
                                        : is(id, "COMT") ? commentEntries(b)
                                                         : ChunkFacts{};
                             });
            if (verdict.refused)
                return;
        }
        else if (is(id, "cate"))
        {
            verdict.hidden.push_back(idAt);
        }
        else if (!is(id, "FVER") && !is(id, "COMM") && !is(id, "SSND") && !is(id, "basc") &&
                 ((version && format && sound) || in.isExhausted()))
        {
            break; // JUCE stops at a chunk it does not know once it has these
        }
        if (!in.setPosition(chunkEnd + (chunkEnd & 1)))
            break;
    }
}

// Refuses a file, or names the chunks JUCE is not to be shown, by its first bytes.
Verdict walk(juce::InputStream& in)
{
    Verdict verdict;
    const auto start = in.getPosition();
    char magic[4] = {};
    in.read(magic, 4);
    in.setPosition(start);
    if (is(magic, "RIFF") || is(magic, "RF64"))
        walkWav(in, verdict);
    else if (is(magic, "FORM"))
        walkAiff(in, verdict);
    in.setPosition(start);
    std::sort(verdict.hidden.begin(), verdict.hidden.end());
    return verdict;
}

// The file as JUCE reads it: the id of each hidden chunk reads as "JUNK", a chunk
// JUCE skips.
class HidingStream final : public juce::InputStream
{
public:
    HidingStream(std::unique_ptr<juce::InputStream> in, std::vector<juce::int64> ids)
        : source(std::move(in)), hidden(std::move(ids))
    {
    }
    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition(juce::int64 position) override { return source->setPosition(position); }
    int read(void* destination, int maxBytes) override
    {
        const auto start = source->getPosition();
        const int n = source->read(destination, maxBytes);
        auto* bytes = static_cast<char*>(destination);
        for (auto it = std::lower_bound(hidden.begin(), hidden.end(), start - 3);
             it != hidden.end() && *it < start + n; ++it)
            for (int k = 0; k < 4; ++k)
                if (*it + k >= start && *it + k < start + n)
                    bytes[*it + k - start] = "JUNK"[k];
        return n;
    }

private:
    std::unique_ptr<juce::InputStream> source;
    std::vector<juce::int64> hidden;
};

// The stream JUCE is to read, or none for a refused file.
std::unique_ptr<juce::InputStream> shown(std::unique_ptr<juce::InputStream> in)
{
    auto verdict = walk(*in);
    if (verdict.refused)
        return nullptr;
    if (verdict.hidden.empty())
        return in;
    return std::make_unique<HidingStream>(std::move(in), std::move(verdict.hidden));
}

// Where JUCE's reader of a format trusts the header over the streams that follow
// it, those are walked first. `name` names the file in the console.
bool formatAgrees(juce::AudioFormat& format, juce::InputStream& in, const juce::String& name)
{
    if (dynamic_cast<juce::OggVorbisAudioFormat*>(&format) != nullptr)
        return OggStreamCheck::agrees(in, name);
    return true;
}

// A reader of `in` in `format`; FLAC is read by a reader of our own that checks
// each frame as it decodes it. The stream is the reader's when one is made.
juce::AudioFormatReader* createReader(juce::AudioFormat& format, std::unique_ptr<juce::InputStream>& in,
                                      const juce::String& name)
{
    if (dynamic_cast<juce::FlacAudioFormat*>(&format) != nullptr)
        return FlacFrameReader::open(in, name).release();
    auto* reader = format.createReaderFor(in.get(), false);
    if (reader != nullptr)
        in.release();
    return reader;
}

std::unique_ptr<juce::AudioFormatReader> accepted(juce::AudioFormatReader* created, juce::int64 streamBytes)
{
    std::unique_ptr<juce::AudioFormatReader> reader(created);
    if (reader == nullptr || !bound(*reader, streamBytes))
        return nullptr;
    return reader;
}
} // namespace

std::optional<Facts> bound(juce::AudioFormatReader& reader, juce::int64 streamBytes)
{
    const double rate = reader.sampleRate;
    if (!std::isfinite(rate) || rate < minSampleRate || rate > maxSampleRate)
        return std::nullopt;
    if (reader.numChannels < 1 || reader.numChannels > (unsigned)maxChannels || reader.lengthInSamples < 0)
        return std::nullopt;
    if (isUncompressed(reader))
    {
        // JUCE decodes these sample sizes only; with a frame under a byte its WAV and
        // AIFF readers divide by zero.
        if (reader.bitsPerSample != 8 && reader.bitsPerSample != 16 && reader.bitsPerSample != 24 &&
            reader.bitsPerSample != 32)
            return std::nullopt;
        const auto bytesPerFrame = juce::jmax((juce::int64)1, (juce::int64)reader.numChannels *
                                                                  (juce::int64)reader.bitsPerSample / 8);
        reader.lengthInSamples =
            juce::jmin(reader.lengthInSamples, juce::jmax((juce::int64)0, streamBytes) / bytesPerFrame);
    }
    Facts facts;
    facts.sampleRate = rate;
    facts.samples = reader.lengthInSamples;
    facts.channels = (int)reader.numChannels;
    const juce::int64 lengthMs = facts.samples * 1000 / (juce::int64)(int)rate;
    if (lengthMs > maxLengthMs || facts.samples * facts.channels > maxChannelSamples)
        return std::nullopt;
    facts.lengthMs = (int)lengthMs;
    return facts;
}

namespace
{
// What a file was on disk (behind its links) when it was judged: another file put
// in its place, or any write to it, changes one of these.
struct OnDisk
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};

    bool operator==(const OnDisk& o) const
    {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

std::optional<OnDisk> onDisk(const juce::File& file)
{
    struct stat info
    {
    };
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return std::nullopt;
    return OnDisk{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

// The files refused for what they hold, as they were then. A player asks for its file
// again on every tick it should be playing, a timeline on every reading of its events:
// a refused file is judged (and its console line said) once, until it changes.
struct Refusals
{
    std::mutex lock;
    std::map<juce::String, OnDisk> files;
};

Refusals& refusals()
{
    static Refusals r;
    return r;
}

bool refusedAsItIs(const juce::String& path, const OnDisk& now)
{
    auto& r = refusals();
    const std::scoped_lock held(r.lock);
    const auto it = r.files.find(path);
    return it != r.files.end() && it->second == now;
}

void noteVerdict(const juce::String& path, const OnDisk& judged, bool refused)
{
    auto& r = refusals();
    const std::scoped_lock held(r.lock);
    if (refused)
        r.files[path] = judged;
    else
        r.files.erase(path);
}

std::unique_ptr<juce::AudioFormatReader> judge(const juce::File& file)
{
    auto& formats = SharedAudio::formats();
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat(i);
        if (!format->canHandleFile(file))
            continue;
        std::unique_ptr<juce::InputStream> in = file.createInputStream();
        if (in == nullptr)
            return nullptr;
        const auto bytes = in->getTotalLength();
        in = shown(std::move(in));
        if (in == nullptr)
            return nullptr;
        if (!formatAgrees(*format, *in, file.getFileName()))
            return nullptr;
        if (auto reader = accepted(createReader(*format, in, file.getFileName()), bytes))
            return reader;
    }
    return nullptr;
}
} // namespace

std::unique_ptr<juce::AudioFormatReader> open(const juce::File& file)
{
    if (!RegularFile::isReadable(file, maxFileBytes))
        return nullptr;
    const auto before = onDisk(file);
    if (!before)
        return nullptr;
    const auto path = file.getFullPathName();
    if (refusedAsItIs(path, *before))
        return nullptr;
    auto reader = judge(file);
    // A file that changed while it was read is judged again next time.
    const auto after = onDisk(file);
    if (after && *after == *before)
        noteVerdict(path, *before, reader == nullptr);
    return reader;
}

void forgetRefusals()
{
    auto& r = refusals();
    const std::scoped_lock held(r.lock);
    r.files.clear();
}

std::unique_ptr<juce::AudioFormatReader> open(std::unique_ptr<juce::InputStream> in)
{
    if (in == nullptr)
        return nullptr;
    const auto bytes = in->getTotalLength();
    in = shown(std::move(in));
    if (in == nullptr)
        return nullptr;
    // Each format in turn from where the bytes start, as JUCE's format manager tries
    // them.
    const auto start = in->getPosition();
    auto& formats = SharedAudio::formats();
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto& format = *formats.getKnownFormat(i);
        in->setPosition(start);
        if (!formatAgrees(format, *in, {}))
            return nullptr;
        if (auto* reader = createReader(format, in, {}))
            return accepted(reader, bytes);
    }
    return nullptr;
}

std::optional<Facts> read(const juce::File& file)
{
    const auto reader = open(file);
    if (reader == nullptr)
        return std::nullopt;
    return bound(*reader, file.getSize());
}

bool isThumbnailCacheFor(juce::InputStream& in, const Facts& facts, int samplesPerThumbSample)
{
    // "jatm", samples per thumbnail sample, total samples, samples finished,
    // thumbnail samples, channels, rate, 16 reserved bytes; then two bytes per
    // channel and thumbnail sample. All little-endian.
    constexpr int headerBytes = 4 + 4 + 8 + 8 + 4 + 4 + 4 + 16;
    const auto start = in.getPosition();
    char magic[4];
    if (in.read(magic, 4) != 4 || std::memcmp(magic, "jatm", 4) != 0)
        return false;
    const int perThumbSample = in.readInt();
    const auto total = in.readInt64();
    const auto finished = in.readInt64();
    const int thumbSamples = in.readInt();
    const int channels = in.readInt();
    in.setPosition(start);
    if (samplesPerThumbSample <= 0 || perThumbSample != samplesPerThumbSample || total != facts.samples ||
        finished < 0 || finished > total || channels != facts.channels || thumbSamples < 0 ||
        thumbSamples > 2 + total / samplesPerThumbSample)
        return false;
    const auto remaining = in.getTotalLength() - start;
    return remaining >= headerBytes + (juce::int64)thumbSamples * channels * 2;
}

void fitThumbnailCache(juce::MemoryBlock& cache, juce::int64 samples)
{
    // The total and finished counts, little-endian, after "jatm" and the samples per
    // thumbnail sample.
    constexpr size_t totalAt = 8, finishedAt = 16;
    if (cache.getSize() < finishedAt + 8 || samples < 0)
        return;
    auto* bytes = static_cast<juce::uint8*>(cache.getData());
    for (const size_t at : {totalAt, finishedAt})
    {
        juce::uint64 value = 0;
        for (int i = 7; i >= 0; --i)
            value = (value << 8) | bytes[at + (size_t)i];
        const auto held = (juce::uint64)std::min((juce::int64)value, samples);
        for (size_t i = 0; i < 8; ++i)
            bytes[at + i] = (juce::uint8)(held >> (8 * i));
    }
}
} // namespace AudioFiles
