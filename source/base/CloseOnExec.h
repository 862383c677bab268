#pragma once

#include <juce_core/juce_core.h>

// Every descriptor the program keeps open is closed on exec: the help window's web
// view runs in processes started from the program (and from them), which must not
// hold its sockets, ports and files. Descriptors opened by our own calls ask for it
// there (SOCK_CLOEXEC, O_CLOEXEC); JUCE's sockets are marked once made.
namespace CloseOnExec
{
// False when the descriptor could not be marked.
bool mark(int fd);
bool mark(juce::DatagramSocket& socket);
// Marks every socket already open in the process: the framework's own (its message
// queue's socket pair) are made before the program's code runs.
void markOpenSockets();
} // namespace CloseOnExec
