#include "ui/ModalLoop.h"

#include "base/PromptService.h"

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

bool ModalLoop::dialogIsOpen()
{
    return PromptService::isAsking() || isRunning() || juce::Component::getNumCurrentlyModalComponents() > 0;
}
