#pragma once

// SQLite's own file layer ("unix") opens no file whose full path, with "-journal"
// after it, is longer than 512 bytes, where the system and the program take 4,096.
// Installed, every connection opened after it (the default for all of them) names
// such a file through a link to its folder in the runtime folder: SQLite opens the
// file, its journal, its log and its shared memory through the link, so each lies
// beside the file itself. Shorter paths are named as SQLite names them.
namespace LongPathVfs
{
// Once for the process; later calls do nothing.
void install();
// Whether a name SQLite gives for a file (sqlite3_db_filename) is such a path through
// a link, not the program's own name for the file.
bool isLinkName(const char* sqliteName);
} // namespace LongPathVfs
