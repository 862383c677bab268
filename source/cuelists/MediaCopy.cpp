#include "cuelists/MediaCopy.h"

#include "base/RegularFile.h"
#include "database/TalvoDatabase.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The copies running, each under its destination's name (message thread only).
std::vector<MediaCopy*>& running()
{
    static std::vector<MediaCopy*> copies;
    return copies;
}

// A hidden name beside the destination that no other copy or file has, made and locked
// at once so that the next copy, and a look for files left behind, pass it by.
MediaCopy::Partial reservePartial(const juce::File& destination)
{
    for (int n = 1;; ++n)
    {
        const auto file = RegularFile::besideNamed(destination, ".", "." + juce::String(n) + ".copying");
        const auto path = file.getFullPathName();
        const int fd = ::open(path.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0)
        {
            // Between the making and the lock a look for files left behind may have
            // taken it for one and removed it: then the name is no longer this one's.
            // A file system that locks nothing keeps the file unlocked, and no look
            // removes it there either.
            const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (locked || errno != EWOULDBLOCK)
            {
                struct stat made
                {
                }, named{};
                if (::fstat(fd, &made) == 0 && ::stat(path.toRawUTF8(), &named) == 0 &&
                    made.st_dev == named.st_dev && made.st_ino == named.st_ino)
                    return {file, fd};
            }
            ::close(fd);
        }
        else if (errno != EEXIST)
            // Where it can't be made, the copy fails on opening it.
            return {file, -1};
        if (n >= 1000)
            return {file, -1};
    }
}

bool isPartialName(const juce::String& name)
{
    if (!name.startsWithChar('.') || !name.endsWith(".copying"))
        return false;
    const auto number = name.dropLastCharacters(8).fromLastOccurrenceOf(".", false, false);
    return number.isNotEmpty() && number.containsOnly("0123456789");
}

bool isStoredByTheShow(const juce::String& name)
{
    auto* db = TalvoDatabase::getInstanceWithoutCreating();
    if (db == nullptr)
        return false;
    try
    {
        return db->db.execScalar("SELECT count(*) FROM AudioEvents WHERE Path=?", {name}) > 0;
    }
    catch (...)
    {
        // Unknown: kept.
        return true;
    }
}
} // namespace

MediaCopy::MediaCopy(const juce::File& from, const juce::File& to, Done whenDone)
    : MediaCopy(from, to, reservePartial(to), std::move(whenDone))
{
}

MediaCopy::MediaCopy(const juce::File& from, const juce::File& to, Partial reserved, Done whenDone)
    : juce::Thread("Media copy"), source(from), destination(to), partial(reserved.file),
      partialLock(reserved.lock), done(std::move(whenDone))
{
    running().push_back(this);
    startThread();
}

MediaCopy::~MediaCopy()
{
    *alive = false;
    stopThread(-1);
    if (!delivered)
        partial.deleteFile();
    if (partialLock >= 0)
        ::close(partialLock);
    release();
}

void MediaCopy::removeLeftBehind(const juce::File& mediaFolder)
{
    for (const auto& file : mediaFolder.findChildFiles(juce::File::findFiles, false, ".*.copying"))
    {
        const auto name = file.getFileName();
        if (!isPartialName(name) || isStoredByTheShow(name))
            continue;
        const auto path = file.getFullPathName();
        const int fd = ::open(path.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        // A running copy holds its file's lock until it is done with it.
        struct stat locked
        {
        }, named{};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 && S_ISREG(locked.st_mode) &&
            ::stat(path.toRawUTF8(), &named) == 0 && locked.st_dev == named.st_dev &&
            locked.st_ino == named.st_ino)
            ::unlink(path.toRawUTF8());
        ::close(fd);
    }
}

MediaCopy* MediaCopy::holding(const juce::File& destination)
{
    for (auto* copy : running())
        if (copy->destination == destination)
            return copy;
    return nullptr;
}

void MediaCopy::whenReleased(std::function<void()> released)
{
    waiting.push_back(std::move(released));
}

void MediaCopy::release()
{
    if (!held)
        return;
    held = false;
    auto& copies = running();
    copies.erase(std::remove(copies.begin(), copies.end(), this), copies.end());
    // Through the loop: the waiting drops start after this copy's own result is placed.
    for (auto& f : waiting)
        juce::MessageManager::callAsync(std::move(f));
    waiting.clear();
}

void MediaCopy::run()
{
    bool copied = false;
    {
        juce::FileInputStream in(source);
        juce::FileOutputStream out(partial);
        if (in.openedOk() && out.openedOk() && out.truncate().wasOk())
        {
            juce::HeapBlock<char> buffer(1 << 20);
            copied = true;
            while (copied && !in.isExhausted())
            {
                if (threadShouldExit())
                    return;
                const int n = in.read(buffer, 1 << 20);
                copied = n >= 0 && out.write(buffer, (size_t)n);
            }
            out.flush();
            copied = copied && out.getStatus().wasOk();
        }
    }
    if (threadShouldExit())
        return;
    juce::MessageManager::callAsync(
        [this, alive = alive, copied]
        {
            if (*alive)
                finish(copied);
        });
}

void MediaCopy::finish(bool copied)
{
    delivered = true;
    auto result = MediaFolder::CopyResult::copyFailed;
    if (copied && destination.exists())
        result = MediaFolder::CopyResult::alreadyThere;
    else if (copied && partial.moveFileTo(destination))
        result = MediaFolder::CopyResult::copied;
    partial.deleteFile();
    // The name stays held while the one told places the file (a box it shows runs the
    // message loop, where a waiting drop would find the file there): until this copy
    // is deleted or the one told is done. It may delete this copy.
    const auto tell = done;
    const auto stillAlive = alive;
    tell(result);
    if (*stillAlive)
        release();
}
