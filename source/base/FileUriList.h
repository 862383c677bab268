#pragma once

#include <string>
#include <vector>

// A "text/uri-list" as a file manager hands it over in a drop: one URI a line, lines
// of "#" comments. A path is bytes, and the list keeps each byte of it exact in a
// "%XX" escape, one that is not UTF-8 included.
namespace FileUriList
{
// The paths, as bytes, of the local files the list names (file URIs without a host
// or with "localhost"), in its order. A line of another scheme or host, or one whose
// path would hold a NUL byte or is not absolute, names none.
std::vector<std::string> pathsOf(const std::string& list);
} // namespace FileUriList
