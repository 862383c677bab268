#include "ui/DropGate.h"

#include "base/TermMsg.h"
#include "ui/ModalLoop.h"

namespace
{
// The files of the drag last turned down: a drag asks again each time it moves over
// another part of the window. Touched on the message thread only.
juce::StringArray& lastRefused()
{
    static juce::StringArray files;
    return files;
}
} // namespace

bool DropGate::refuses(const juce::StringArray& files)
{
    if (!ModalLoop::dialogIsOpen())
    {
        lastRefused().clear();
        return false;
    }
    if (files != lastRefused())
    {
        lastRefused() = files;
        juce::StringArray names;
        for (const auto& path : files)
            names.add(juce::File::createFileWithoutCheckingPath(path).getFileName());
        TermMsg("[Drop] Answer the open dialog first: " + names.joinIntoString(", ") + " not taken.", false);
    }
    return true;
}
