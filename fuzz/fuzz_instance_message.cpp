// What a second launch sends the running program through the single-instance socket:
// the input is the bytes of one connection. They become the message as the listener
// makes it, and the show file the program would open is read from it. A path the
// sending side writes for a command line must name the same file on this side.
#include "FuzzSupport.h"

#include "app/TalvoProApp.h"
#include "base/SingleInstance.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::quietLoopbackOnly();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto message =
        SingleInstance::messageFromBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (!message)
        return 0;
    const auto file = AppShell::showFileFromCommandLine(*message);
    if (file == juce::File())
        return 0;
    if (!juce::File::isAbsolutePath(file.getFullPathName()))
        FuzzSupport::fail("a show path that is not absolute", file.getFullPathName());
    // The sending side's form of the same command line leads to the same file.
    const auto sent = AppShell::commandLineForRunningInstance(*message);
    if (AppShell::showFileFromCommandLine(sent) != file)
        FuzzSupport::fail("the running instance would open another file than the one named", sent);
    return 0;
}
