#include "base/PathAlias.h"
#include "base/Utf8Text.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string readThrough(const std::string& path)
{
    char bytes[64] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<unopened>";
    const auto n = ::read(fd, bytes, sizeof(bytes));
    ::close(fd);
    return std::string(bytes, n > 0 ? (size_t)n : 0);
}
} // namespace

// A path of bytes that are not UTF-8 is named through a link whose name is text; the
// link reaches the same file, and the same bytes give the same link again.
TEST(PathAlias, APathTextCantHoldIsNamedThroughALink)
{
    TempFolder temp;
    const auto root = temp.getFile().getFullPathName().toStdString();
    const auto links = temp.getFile().getChildFile("run");
    ASSERT_TRUE(links.createDirectory());

    // "Latin-1 été" as Latin-1 writes it, and a name of the same kind inside.
    const std::string folder = root + "/Latin-1 \xe9t\xe9";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const struct
    {
        const char* what;
        std::string path;
        const char* linkName; // as text
        bool folderLinked;    // else the file itself
    } cases[] = {
        {"a folder of such a name", folder + "/Show.omb", "Show.omb", true},
        {"a file of such a name", folder + "/F\xfcr.omb", "F\xef\xbf\xbdr.omb", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        {
            const int fd = ::open(c.path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, c.what, 5), 5);
            ::close(fd);
        }
        const auto alias = PathAlias::textFor(c.path, links);
        const auto aliasFile = juce::File(textFromUtf8(alias));
        EXPECT_EQ(aliasFile.getParentDirectory().getParentDirectory(), links.getChildFile("ombra-paths"));
        EXPECT_EQ(aliasFile.getFileName(), textFromUtf8(std::string(c.linkName)));
        EXPECT_EQ(readThrough(alias), std::string(c.what, 5));
        EXPECT_EQ(PathAlias::textFor(c.path, links), alias);

        // Through a link to the folder, a file made beside it is in the folder.
        if (c.folderLinked)
        {
            ASSERT_TRUE(aliasFile.getSiblingFile("Show.omb.backup").replaceWithText("copy"));
            EXPECT_EQ(readThrough(folder + "/Show.omb.backup"), "copy");
        }

        // A link left leading elsewhere is made again.
        const auto link =
            c.folderLinked ? aliasFile.getParentDirectory().getFullPathName().toStdString() : alias;
        ASSERT_EQ(::unlink(link.c_str()), 0);
        ASSERT_EQ(::symlink("/", link.c_str()), 0);
        EXPECT_EQ(PathAlias::textFor(c.path, links), alias);
        EXPECT_EQ(readThrough(alias), std::string(c.what, 5));
    }

    // Text stays as it is; a relative path is linked from where it was given.
    EXPECT_EQ(PathAlias::textFor(root + "/Show.omb", links), root + "/Show.omb");
    EXPECT_EQ(PathAlias::textFor("Show.omb", links), "Show.omb");
    const auto here = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE(temp.getFile().setAsCurrentWorkingDirectory());
    const auto relative = PathAlias::textFor("Latin-1 \xe9t\xe9/Show.omb", links);
    here.setAsCurrentWorkingDirectory();
    EXPECT_EQ(readThrough(relative), "a fol");
}
