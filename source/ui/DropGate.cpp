#include "ui/DropGate.h"

#include "base/TermMsg.h"
#include "ui/ModalLoop.h"

namespace
{
// The files of the drag last said to be not taken, and the dialog (or the field) then
// open: a drag asks again each time it moves over another part of the window. Touched
// on the message thread only.
juce::StringArray& lastRefused()
{
    static juce::StringArray files;
    return files;
}

juce::Component*& lastDialog()
{
    static juce::Component* dialog = nullptr;
    return dialog;
}

juce::String fileNames(const juce::StringArray& files)
{
    juce::StringArray names;
    for (const auto& path : files)
        names.add(juce::File::createFileWithoutCheckingPath(path).getFileName());
    return names.joinIntoString(", ");
}
} // namespace

bool DropGate::isInterested(juce::Component& target, const juce::StringArray& files, bool wanted)
{
    // A drop while a field is typed into would end the field first, as a click
    // elsewhere does (a label's editor takes what was typed so far), and what the
    // drop opens would take the keys still meant for the field: it is not taken.
    if (wanted && ModalLoop::fieldIsBeingEdited())
    {
        auto* field = ModalLoop::fieldBeingTypedInto();
        if (files != lastRefused() || field != lastDialog())
        {
            lastRefused() = files;
            lastDialog() = field;
            TermMsg("[Drop] A field is being typed into: end it with Return or Escape first; " +
                        fileNames(files) + " not taken.",
                    false);
        }
        wanted = false;
    }
    if (!wanted)
    {
        // The framework remembers the part of the window under the drag without a
        // taker, and does not ask again while a drag stays over that part: a show
        // dropped there next would reach nobody. Leaving the drag forgets it.
        juce::MessageManager::callAsync(
            [window = juce::Component::SafePointer<juce::Component>(&target)]
            {
                if (window != nullptr)
                    if (auto* peer = window->getPeer())
                        peer->handleDragExit({});
            });
        return false;
    }
    auto* dialog = juce::Component::getCurrentlyModalComponent();
    if (!target.isCurrentlyBlockedByAnotherModalComponent())
    {
        lastRefused().clear();
        return true;
    }
    if (files != lastRefused() || dialog != lastDialog())
    {
        lastRefused() = files;
        lastDialog() = dialog;
        TermMsg("[Drop] Answer the open dialog first: " + fileNames(files) + " not taken.", false);
    }
    return true;
}
