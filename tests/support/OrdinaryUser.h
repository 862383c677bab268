#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

// Tests run as root, whom no file mode refuses. For as long as this lives the process
// acts as an ordinary user (nobody): its effective ids change, for every thread, and
// are given back on destruction. `works()` is false where they can't be changed.
class OrdinaryUser
{
public:
    static constexpr uid_t nobody = 65534;

    OrdinaryUser()
    {
        if (geteuid() != 0)
            return;
        if (setegid(nobody) == 0)
        {
            changed = seteuid(nobody) == 0;
            if (!changed)
                (void)setegid(0);
        }
    }
    ~OrdinaryUser()
    {
        if (changed)
        {
            (void)seteuid(0);
            (void)setegid(0);
        }
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    bool works() const { return geteuid() != 0; }
    // Who owns what this user may write: nobody, or the user the tests run as.
    static uid_t id() { return geteuid() == 0 ? nobody : geteuid(); }

private:
    bool changed = false;
};

// Lets every user search the folders above `path` (a test's temporary folders lie in
// one only its owner may enter) for as long as it lives; their modes are put back.
class SearchableAbove
{
public:
    explicit SearchableAbove(const juce::File& path)
    {
        for (auto folder = path.getParentDirectory(); !folder.isRoot(); folder = folder.getParentDirectory())
        {
            struct stat info
            {
            };
            const auto name = folder.getFullPathName();
            if (::stat(name.toRawUTF8(), &info) == 0 && (info.st_mode & S_IXOTH) == 0 &&
                ::chmod(name.toRawUTF8(), (info.st_mode & 07777) | S_IXOTH) == 0)
                changed.emplace_back(name, info.st_mode & 07777);
        }
    }
    ~SearchableAbove()
    {
        for (const auto& [name, mode] : changed)
            ::chmod(name.toRawUTF8(), mode);
    }
    SearchableAbove(const SearchableAbove&) = delete;
    SearchableAbove& operator=(const SearchableAbove&) = delete;

private:
    std::vector<std::pair<juce::String, mode_t>> changed;
};
