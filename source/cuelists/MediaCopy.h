#pragma once

#include "cuelists/MediaFolder.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// A file copied into a media folder on a thread of its own: a long recording would
// otherwise hold the window for as long as its copy takes. The bytes go to a hidden
// name of this copy's own beside the destination, which takes the whole file at once
// on the message thread, so the folder never holds part of a file under a name a show
// stores. Until its result has been placed the copy holds its destination's name:
// another drop of that name waits for it. Deleting the copy before it is done stops
// it and removes what it wrote. The hidden file is locked (flock) while its copy
// runs, in whichever program: one no copy holds was left by a copy that was killed,
// and goes when the folder is next used.
class MediaCopy final : private juce::Thread
{
public:
    // Told on the message thread, once, with `copied` or `copyFailed` (or
    // `alreadyThere` when a file of that name arrived meanwhile, and is kept).
    using Done = std::function<void(MediaFolder::CopyResult)>;

    // On the message thread, as every other call here.
    MediaCopy(const juce::File& source, const juce::File& destination, Done done);
    ~MediaCopy() override;

    const juce::File& getSource() const { return source; }
    const juce::File& getDestination() const { return destination; }

    // The copy still running to that destination, if any.
    static MediaCopy* holding(const juce::File& destination);
    // Called through the message loop once this copy no longer holds its name: after
    // the one told of its result is done, or after it was stopped.
    void whenReleased(std::function<void()> released);

    // Removes from the folder the hidden files of copies that no longer run (a killed
    // program's), keeping any a running copy holds, in this program or another, and
    // any name the open show stores.
    static void removeLeftBehind(const juce::File& mediaFolder);

    // The hidden file, made and locked at once; -1 where it could not be.
    struct Partial
    {
        juce::File file;
        int lock = -1;
    };

private:
    void run() override;
    void finish(bool copied);
    void release();

    MediaCopy(const juce::File& source, const juce::File& destination, Partial partial, Done done);

    const juce::File source, destination, partial;
    const int partialLock;
    Done done;
    std::vector<std::function<void()>> waiting;
    bool held = true;
    // Cleared on the message thread when the copy is deleted: a result posted by then
    // is not delivered.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::atomic<bool> delivered{false};

    JUCE_DECLARE_NON_COPYABLE(MediaCopy)
};
