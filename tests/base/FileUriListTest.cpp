#include "base/FileUriList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A dropped file's URI gives back the path's exact bytes, a byte that is not UTF-8
// included; only local files are named, and a line the list does not mean as a file
// names none.
TEST(FileUriList, EachLocalFileUriGivesThePathsBytes)
{
    const struct
    {
        const char* name;
        std::string list;
        std::vector<std::string> paths;
    } cases[] = {
        {"plain", "file:///home/op/Show.omb", {"/home/op/Show.omb"}},
        {"Latin-1 bytes", "file:///tmp/Latin-1%20%E9t%E9/Show.omb", {"/tmp/Latin-1 \xe9t\xe9/Show.omb"}},
        {"lower-case escapes", "file:///tmp/%e9%c3%a9", {"/tmp/\xe9\xc3\xa9"}},
        {"a line break in a name", "file:///tmp/line%0Abreak/Show.omb", {"/tmp/line\nbreak/Show.omb"}},
        {"plus and an escaped plus", "file:///tmp/a+b%2Bc.omb", {"/tmp/a+b+c.omb"}},
        {"a % without two hex digits", "file:///tmp/100%zz%4", {"/tmp/100%zz%4"}},
        {"localhost", "file://localhost/tmp/Show.omb", {"/tmp/Show.omb"}},
        {"LOCALHOST and FILE", "FILE://LocalHost/tmp/Show.omb", {"/tmp/Show.omb"}},
        {"one slash", "file:/tmp/Show.omb", {"/tmp/Show.omb"}},
        {"two lines, CRLF", "file:///a/One.omb\r\nfile:///b/Two.omb\r\n", {"/a/One.omb", "/b/Two.omb"}},
        {"comment and empty lines", "# from a file manager\n\nfile:///a/One.omb\n", {"/a/One.omb"}},
        {"another host", "file://stage-pc/tmp/Show.omb", {}},
        {"another scheme", "http://localhost/Show.omb\nsmb:///share/Show.omb", {}},
        {"no path", "file://\nfile:\nfile://localhost", {}},
        {"relative", "file:Show.omb", {}},
        {"a NUL byte", "file:///tmp/a%00b.omb", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileUriList::pathsOf(c.list), c.paths);
    }
}
