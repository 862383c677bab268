#include "ui/ModalLoop.h"

namespace
{
// Touched on the message thread only, like the loops themselves.
int depth = 0;
} // namespace

ModalLoop::Scope::Scope()
{
    JUCE_ASSERT_MESSAGE_THREAD
    ++depth;
}

ModalLoop::Scope::~Scope()
{
    --depth;
}

int ModalLoop::run(juce::Component& component)
{
    const Scope scope;
    return component.runModalLoop();
}

bool ModalLoop::isRunning()
{
    return depth > 0;
}

bool ModalLoop::dialogOpen()
{
    // Boxes, dialogs, file choosers and open menus are modal components while up; a
    // dismissed dialog's loop is still counted until the code that waited for it goes on.
    return isRunning() || juce::Component::getNumCurrentlyModalComponents() > 0;
}
