#include "cuelists/MediaCopy.h"

#include <algorithm>

namespace
{
// The copies running, each under its destination's name (message thread only).
std::vector<MediaCopy*>& running()
{
    static std::vector<MediaCopy*> copies;
    return copies;
}

// A hidden name beside the destination that no other copy or file has, made at once so
// that the next copy picks another.
juce::File reservePartial(const juce::File& destination)
{
    for (int n = 1;; ++n)
    {
        const auto file =
            destination.getSiblingFile("." + destination.getFileName() + "." + juce::String(n) + ".copying");
        if (!file.exists())
        {
            // Where it can't be made, the copy fails on opening it.
            file.create();
            return file;
        }
        if (n >= 1000)
            return file;
    }
}
} // namespace

MediaCopy::MediaCopy(const juce::File& from, const juce::File& to, Done whenDone)
    : juce::Thread("Media copy"), source(from), destination(to), partial(reservePartial(to)),
      done(std::move(whenDone))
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
    release();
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
