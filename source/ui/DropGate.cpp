#include "ui/DropGate.h"

#include "base/TermMsg.h"
#include "ui/ModalLoop.h"

namespace
{
// The files of the drag last said to be not taken, and the dialog then open: a drag
// asks again each time it moves over another part of the window. Touched on the
// message thread only.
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
} // namespace

bool DropGate::isInterested(juce::Component& target, const juce::StringArray& files, bool wanted)
{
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
    // A field being typed into blocks nothing: the framework ends its edit, as for a
    // click elsewhere, before it hands the drop on.
    if (!target.isCurrentlyBlockedByAnotherModalComponent() || ModalLoop::isFieldBeingEdited(dialog))
    {
        lastRefused().clear();
        return true;
    }
    if (files != lastRefused() || dialog != lastDialog())
    {
        lastRefused() = files;
        lastDialog() = dialog;
        juce::StringArray names;
        for (const auto& path : files)
            names.add(juce::File::createFileWithoutCheckingPath(path).getFileName());
        TermMsg("[Drop] Answer the open dialog first: " + names.joinIntoString(", ") + " not taken.", false);
    }
    return true;
}
