#include "ui/DragImageFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

void DragImageFade::endNow()
{
    auto& desktop = juce::Desktop::getInstance();
    auto& animator = desktop.getAnimator();
    // Gathered first: ending a fade deletes its window, which changes the desktop's list.
    std::vector<juce::Component::SafePointer<juce::Component>> fading;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i); window != nullptr && animator.isAnimating(window))
            if (auto* peer = window->getPeer();
                peer != nullptr &&
                (peer->getStyleFlags() & juce::ComponentPeer::windowIgnoresMouseClicks) != 0)
                fading.emplace_back(window);
    for (auto& window : fading)
        if (window != nullptr)
            animator.cancelAnimation(window.getComponent(), true);
}

DragImageFade::AfterEveryRelease::AfterEveryRelease()
{
    juce::Desktop::getInstance().addGlobalMouseListener(this);
}

DragImageFade::AfterEveryRelease::~AfterEveryRelease()
{
    juce::Desktop::getInstance().removeGlobalMouseListener(this);
}

void DragImageFade::AfterEveryRelease::mouseUp(const juce::MouseEvent&)
{
    // The drag image starts its fade in the same release, after the listeners of the
    // desktop have heard of it.
    juce::MessageManager::callAsync(&DragImageFade::endNow);
}
