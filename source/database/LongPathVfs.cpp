#include "database/LongPathVfs.h"

#include "base/AppPaths.h"
#include "base/PathAlias.h"

#include <sqlite3.h>

#include <climits>
#include <cstring>
#include <string>

namespace
{
sqlite3_vfs* sqliteOwn = nullptr;
sqlite3_vfs longPaths;

// SQLite's own full path, and where that fails for a path too long for it, the same
// path through a link to its folder. The file itself is found first when it is a link:
// SQLite puts the journal beside the file a link leads to.
int fullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    const int rc = sqliteOwn->xFullPathname(sqliteOwn, name, size, out);
    const auto length = std::strlen(name);
    // The pager wants room for "-journal" after the name.
    if (rc == SQLITE_OK || name[0] != '/' || length + 8 < (size_t)sqliteOwn->mxPathname || length >= PATH_MAX)
        return rc;
    char real[PATH_MAX];
    std::string path = ::realpath(name, real) != nullptr ? real : name;
    if (path.size() + 8 < (size_t)sqliteOwn->mxPathname)
        return sqliteOwn->xFullPathname(sqliteOwn, path.c_str(), size, out);
    const auto through = PathAlias::throughFolderLink(path, AppPaths::runtimeFolder());
    if (through.empty() || through.size() + 8 >= (size_t)size)
        return rc;
    std::memcpy(out, through.c_str(), through.size() + 1);
    return SQLITE_OK;
}
} // namespace

void LongPathVfs::install()
{
    static const bool installed = []
    {
        sqliteOwn = sqlite3_vfs_find("unix");
        if (sqliteOwn == nullptr)
            return false;
        // Everything but the naming is SQLite's own, its data too.
        longPaths = *sqliteOwn;
        longPaths.pNext = nullptr;
        longPaths.zName = "ombra-long-paths";
        longPaths.xFullPathname = fullPathname;
        return sqlite3_vfs_register(&longPaths, 1) == SQLITE_OK;
    }();
    (void)installed;
}

bool LongPathVfs::isLinkName(const char* sqliteName)
{
    return sqliteName != nullptr && PathAlias::pathOf(sqliteName, AppPaths::runtimeFolder()) != sqliteName;
}
