#pragma once

#include <juce_core/juce_core.h>

#include <string>

// A path on Linux is bytes, and a folder or file may be named with bytes that are not
// UTF-8 (a name made on a system of another encoding). The program names files with
// text, which can't hold such bytes: a path given as bytes (the command line) is named
// through a link in the runtime folder whose own name is text. Whatever opens the
// link (SQLite resolves it, and writes its journal beside the real file) reaches the
// same file, in this program and in a running one it is handed to.
namespace PathAlias
{
// The path itself when it is UTF-8, else one through a link below `folder`, made or
// renewed: `folder`/ombra-paths/<a number of the folder's bytes>/<name>, the number a
// link to the folder, when the name is text; else <a number of the path's bytes>/
// <the name, its stray bytes as U+FFFD>, a link to the file. The path itself when no
// link can be made.
std::string textFor(const std::string& path, const juce::File& folder);
// The absolute path through the link to its folder that textFor makes for a name that
// is text (made or renewed): `folder`/ombra-paths/<a number of the folder's bytes>/
// <name>. Empty when no link can be made.
std::string throughFolderLink(const std::string& path, const juce::File& folder);
// The path a link made by textFor below `folder` stands for, as bytes; any other path
// as it is.
std::string pathOf(const std::string& text, const juce::File& folder);
} // namespace PathAlias
