#pragma once

#include "commandline/CommandActions.h"

// The command language of the console's input line. The grammar lives in one source
// file so that only it pays for the parser library's compile time.
namespace parser
{
// Reads one statement from the bytes [first, last) of a line's UTF-8 text, calling the
// actions as it goes. True when the statement and the whitespace behind it take the
// whole line, and for a line of zero length; false otherwise. Keeps no state.
bool parse_the_cmd(CommandActions& actions, const char* first, const char* last);
// True when the whole line is a device list or a group and nothing else, the list
// possibly with a "+", "-" or "/" at its end whose device is still to come: a selection
// still being typed or waiting for what to do with it. Calls no action.
bool is_selection_only(const char* first, const char* last);
} // namespace parser
