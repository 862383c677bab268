/*
 * Tells what a path leads to without opening it, and writes files by making them whole under a
 * sibling name before putting them in place. replaceBeside and createBeside share placeBeside,
 * which takes its temporary name from besideNamed and then either renames over the target or
 * leaves the last step to moveWhereNothingIs. The errno of that last step is kept across the
 * cleanup, since callers read the reason from it.
 */
#include "base/RegularFile.h"

#include "base/Utf8Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

bool RegularFile::isReadable(const juce::File& file, juce::int64 maxBytes)
{
    struct stat info
    {
    };
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    // stat follows links, so type and size are those of the file at the end. A size equal to
    // maxBytes still passes.
    return S_ISREG(info.st_mode) && info.st_size > 0 && (juce::int64)info.st_size <= maxBytes;
}

juce::File RegularFile::resolvedInside(const juce::File& folder, const juce::File& file)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const auto base = fs::canonical(fs::path(folder.getFullPathName().toStdString()), error);
    if (error)
        return {};
    const auto resolved = fs::canonical(fs::path(file.getFullPathName().toStdString()), error);
    if (error)
        return {};
    // Compares whole path components, not characters: for the base /a/b, /a/bc differs at its last
    // name and is refused although its text begins the same, while /a/b/c runs past the end of the
    // base and is accepted.
    const auto [baseEnd, resolvedEnd] =
        std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
    // The base must be used up and something must follow it, so the folder itself is refused as
    // well.
    if (baseEnd != base.end() || resolvedEnd == resolved.end())
        return {};
    return juce::File(textFromUtf8(resolved.string()));
}

bool RegularFile::isRegular(const juce::File& file)
{
    struct stat info
    {
    };
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
}

juce::File RegularFile::resolved(const juce::File& file)
{
    std::error_code error;
    const auto path =
        std::filesystem::canonical(std::filesystem::path(file.getFullPathName().toStdString()), error);
    // A path text can't hold (bytes that are not UTF-8) is named as it was given.
    const auto& bytes = path.native();
    return error || !isStrictUtf8(bytes.data(), bytes.size()) ? file : juce::File(textFromUtf8(bytes));
}

bool RegularFile::isUnlinkedRegular(const juce::File& file)
{
    struct stat info
    {
    };
    // lstat describes a link at the last name itself, which is not of the regular type, so it
    // gives false. Links among the parent folders are still followed.
    return ::lstat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
}

juce::File RegularFile::besideNamed(const juce::File& file, const juce::String& prefix,
                                    const juce::String& suffix, size_t maxNameBytes)
{
    const auto name = file.getFileName();
    if ((prefix + name + suffix).getNumBytesAsUTF8() <= maxNameBytes)
        return file.getSiblingFile(prefix + name + suffix);
    // The padding keeps the sign at 17 bytes, a tilde and 16 hex digits. With no prefix and the
    // suffix ".new", a limit of 255 leaves 255 - 17 - 4 = 234 bytes for the cut name.
    const auto sign = "~" + juce::String::toHexString(name.hashCode64()).paddedLeft('0', 16);
    auto cut = name;
    // Drops characters but measures UTF-8 bytes. An emptied name ends the loop even when the
    // prefix, sign and suffix alone are over the limit.
    while (cut.isNotEmpty() && (prefix + cut + sign + suffix).getNumBytesAsUTF8() > maxNameBytes)
        cut = cut.dropLastCharacters(1);
    return file.getSiblingFile(prefix + cut + sign + suffix);
}

namespace
{
// Writes the bytes to a new file beside the target and puts it in place: renamed over
// whatever stands there, or, with `onlyWhereNothingIs`, linked to the target's name,
// which fails (errno EEXIST) when something stands there already.
bool placeBeside(const juce::File& target, const juce::MemoryBlock& bytes, bool onlyWhereNothingIs)
{
    auto temp = RegularFile::besideNamed(target, "", ".new");
    // Tries ".new", then ".new-2" up to ".new-999". If the last is taken too, the exclusive open
    // below fails and the target stays untouched.
    for (int n = 2; temp.exists() && n < 1000; ++n)
        temp = RegularFile::besideNamed(target, "", ".new-" + juce::String(n));
    const auto tempPath = temp.getFullPathName();
    // O_EXCL: a name that appeared in the meantime (a link too) is not opened.
    const int fd = ::open(tempPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const auto* data = static_cast<const char*>(bytes.getData());
    size_t written = 0;
    while (written < bytes.getSize())
    {
        // One write may take only part of the bytes, so the next starts where it stopped. An error
        // leaves `written` short, which the check after close turns into a failure.
        const auto n = ::write(fd, data + written, bytes.getSize() - written);
        if (n <= 0)
            break;
        written += (size_t)n;
    }
    // close stands first so that it runs in either case; its result counts because a write error
    // may show only there.
    const bool ok = ::close(fd) == 0 && written == bytes.getSize();
    // moveWhereNothingIs removes the temporary file itself, whether it succeeds or not.
    if (ok && onlyWhereNothingIs)
        return RegularFile::moveWhereNothingIs(temp, target);
    const bool moved = ok && std::rename(tempPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    // unlink may overwrite errno, so the reason is saved before it and put back after.
    const int error = errno;
    if (!moved)
        ::unlink(tempPath.toRawUTF8());
    errno = error;
    return moved;
}
} // namespace

bool RegularFile::moveWhereNothingIs(const juce::File& made, const juce::File& target)
{
    const auto madePath = made.getFullPathName();
    // link fails when the target's name is taken, so the check and the placing are one step. On
    // success the file has two names for a moment, and the temporary one is then removed.
    bool ok = ::link(madePath.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    int error = errno;
    // A file system without links (FAT) is written as rename writes it.
    if (ok || (error != EPERM && error != EOPNOTSUPP))
    {
        ::unlink(madePath.toRawUTF8());
        errno = error;
        return ok;
    }
    ok = !target.exists() && std::rename(madePath.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    error = ok ? 0 : EEXIST;
    if (!ok)
        ::unlink(madePath.toRawUTF8());
    errno = error;
    return ok;
}

bool RegularFile::replaceBeside(const juce::File& target, const juce::MemoryBlock& bytes)
{
    return placeBeside(target, bytes, false);
}

bool RegularFile::createBeside(const juce::File& target, const juce::MemoryBlock& bytes)
{
    return placeBeside(target, bytes, true);
}
