#include "cuelists/MediaFolder.h"
#include "base/PathAlias.h"
#include "base/Utf8Text.h"
#include "database/ShowFile.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool writeBytes(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool whole = ::write(fd, bytes.data(), bytes.size()) == (ssize_t)bytes.size();
    ::close(fd);
    return whole;
}

bool isThere(const std::string& path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0;
}
} // namespace

// A show in a folder named with a byte that is not UTF-8 is opened through a link
// whose name is text. Its audio is the one beside the real file, and a file dropped
// on a timeline goes there too, not into a folder named with U+FFFD in its place.
TEST(MediaFolder, AShowOpenedThroughALinkUsesTheFolderBesideTheRealFile)
{
    TempFolder temp;
    const auto root = temp.getFile().getFullPathName().toStdString();
    const std::string folder = root + "/d\xff";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const auto run = temp.getFile().getChildFile("run");
    ASSERT_TRUE(run.createDirectory());
    const auto alias = PathAlias::textFor(folder + "/show.omb", run);
    ASSERT_NE(alias, folder + "/show.omb");
    ASSERT_TRUE(ShowSchema::createNewShow(juce::File(textFromUtf8(alias))));
    ASSERT_TRUE(isThere(folder + "/show.omb"));

    ASSERT_EQ(::mkdir((folder + "/show.omb.MEDIA").c_str(), 0755), 0);
    ASSERT_TRUE(writeBytes(folder + "/show.omb.MEDIA/a.flac", "fLaC of the show"));
    const auto dropped = temp.getFile().getChildFile("big.flac");
    ASSERT_TRUE(dropped.replaceWithText("fLaC dropped"));

    const auto media = MediaFolder::ofOpenShow();
    ASSERT_TRUE(media.isValid());
    const auto audio = media.resolve("a.flac");
    ASSERT_TRUE(audio.has_value());
    EXPECT_EQ(audio->loadFileAsString(), "fLaC of the show");

    juce::File destination;
    EXPECT_EQ(media.copyIn(dropped, destination), MediaFolder::CopyResult::copied);
    EXPECT_TRUE(isThere(folder + "/show.omb.MEDIA/big.flac"));
    EXPECT_FALSE(isThere(root + "/d\xef\xbf\xbd"));

    ShowFile::closeShow();
    TalvoDatabase::deleteInstance();
    // The framework can't name what lies in the folder to remove it.
    for (const auto* name : {"/show.omb.MEDIA/a.flac", "/show.omb.MEDIA/big.flac", "/show.omb"})
        ::unlink((folder + name).c_str());
    ::rmdir((folder + "/show.omb.MEDIA").c_str());
    ::rmdir(folder.c_str());
}
