#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
class AudioDeviceManager;
}
class AppCommands;
class ShowSession;

// Puts the show-file commands, the open sequence and the DMX output window into
// the application shell: the command target and menus, the shell's open and
// close entries, and the "DMX Output" button's window.
namespace ShowFileCommands
{
// Called once by the application object before its main window exists; the
// returned object serves as its command target and menu-bar model.
AppCommands& install(juce::ApplicationCommandManager& manager, std::function<void()> quit);
// The show session behind the commands; null before install.
ShowSession* session();
// The installed commands; null before install.
AppCommands* commands();
// The program's one audio and MIDI device manager, set up from each show's own
// settings as it opens; null before install.
juce::AudioDeviceManager* audioDevices();
// Deletes that manager (at quit); the next use of audioDevices() makes a new one.
void deleteAudioDevices();
// Drops what install made (at shutdown, after the main window is gone).
void uninstall();
} // namespace ShowFileCommands
