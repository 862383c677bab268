#pragma once

#include <juce_core/juce_core.h>

#include <unistd.h>

// Makes a file or folder unwritable for as long as it lives: by its mode bits for an
// ordinary user, and for root (who writes whatever the mode says) by the immutable
// attribute, which the file system holds against root as well. Undone on
// destruction, so that the test's folders can be removed. `works()` tells whether
// the path really can't be written (a file system without the attribute can't do it).
class UnwritablePath
{
public:
    explicit UnwritablePath(const juce::File& path) : path(path)
    {
        if (geteuid() == 0)
            immutable = run({"chattr", "+i", path.getFullPathName()});
        else
            path.setReadOnly(true, false);
    }
    ~UnwritablePath()
    {
        if (immutable)
            run({"chattr", "-i", path.getFullPathName()});
        else if (geteuid() != 0)
            path.setReadOnly(false, false);
    }
    UnwritablePath(const UnwritablePath&) = delete;
    UnwritablePath& operator=(const UnwritablePath&) = delete;

    // Asked of the system itself: the framework's check says yes to root whatever the path.
    bool works() const { return access(path.getFullPathName().toRawUTF8(), W_OK) != 0; }

private:
    static bool run(const juce::StringArray& command)
    {
        juce::ChildProcess process;
        return process.start(command, 0) && process.waitForProcessToFinish(10000) &&
               process.getExitCode() == 0;
    }

    juce::File path;
    bool immutable = false;
};

// The two ways a show can't be written, with the reason the program gives for each.
struct UnwritableShow
{
    const char* what;
    bool folderLocked; // else the show file itself
    const char* why;
};
inline constexpr UnwritableShow unwritableShows[] = {
    {"read-only file", false, "the show file is read-only"},
    {"read-only folder", true, "the folder that holds the show file is read-only"},
};
