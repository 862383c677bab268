#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A copy of a file named `name` in folders `depth` deep below `root`, each named with
// `letters` "é" (two bytes each), made one folder at a time so that the whole path may
// be longer than the system opens a file by (18 folders of 127 make more than 4,600
// bytes). Removed again, one folder at a time, when it goes: nothing that takes the
// whole path can.
class DeepFolderCopy
{
public:
    DeepFolderCopy(const juce::File& source, const juce::File& root, int depth, int letters,
                   const juce::String& name)
        : root(root), depth(depth), name(name.toStdString())
    {
        const auto folderText = juce::String::repeatedString(juce::String::charToString(0xe9), letters);
        folderName = folderText.toStdString();
        juce::MemoryBlock bytes;
        if (!source.loadFileAsData(bytes))
            return;
        auto fds = openFolders(true);
        if ((int)fds.size() != depth + 1)
        {
            closeAll(fds);
            return;
        }
        const int fd =
            ::openat(fds.back(), this->name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        closeAll(fds);
        if (fd < 0)
            return;
        const bool written = ::write(fd, bytes.getData(), bytes.getSize()) == (ssize_t)bytes.getSize();
        ::close(fd);
        if (!written)
            return;
        auto path = root.getFullPathName();
        for (int level = 0; level < depth; ++level)
            path += "/" + folderText;
        file = juce::File(path + "/" + name);
    }

    ~DeepFolderCopy()
    {
        auto fds = openFolders(false);
        if ((int)fds.size() == depth + 1)
            ::unlinkat(fds.back(), name.c_str(), 0);
        for (size_t level = fds.size(); level-- > 1;)
            ::unlinkat(fds[level - 1], folderName.c_str(), AT_REMOVEDIR);
        closeAll(fds);
    }

    DeepFolderCopy(const DeepFolderCopy&) = delete;
    DeepFolderCopy& operator=(const DeepFolderCopy&) = delete;

    // The copy's path (which juce::File can name but not open); an empty File when it
    // could not be made.
    juce::File file;

private:
    // The root's folder and those below it, as far as they go (made on the way).
    std::vector<int> openFolders(bool make) const
    {
        std::vector<int> fds;
        int dir = ::open(root.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (dir >= 0)
        {
            fds.push_back(dir);
            if ((int)fds.size() == depth + 1)
                break;
            if (make)
                ::mkdirat(dir, folderName.c_str(), 0755);
            dir = ::openat(dir, folderName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        return fds;
    }
    static void closeAll(std::vector<int>& fds)
    {
        for (const int fd : fds)
            ::close(fd);
        fds.clear();
    }

    const juce::File root;
    const int depth;
    const std::string name;
    std::string folderName;
};
