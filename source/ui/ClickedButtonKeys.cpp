#include "ui/ClickedButtonKeys.h"

#include <algorithm>

ClickedButtonKeys::ClickedButtonKeys()
{
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

ClickedButtonKeys::~ClickedButtonKeys()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    for (auto& button : guarded)
        if (button != nullptr)
            button->removeKeyListener(this);
}

void ClickedButtonKeys::globalFocusChanged(juce::Component* focused)
{
    auto* button = dynamic_cast<juce::Button*>(focused);
    if (button == nullptr)
        return;
    // Buttons gone since are forgotten; a button is listened to once.
    guarded.erase(std::remove_if(guarded.begin(), guarded.end(), [](const auto& b) { return b == nullptr; }),
                  guarded.end());
    for (const auto& b : guarded)
        if (b.getComponent() == button)
            return;
    // Heard before the button's own handling of the key.
    button->addKeyListener(this);
    guarded.emplace_back(button);
}

bool ClickedButtonKeys::keyPressed(const juce::KeyPress& key, juce::Component* origin)
{
    if (!key.isKeyCode(juce::KeyPress::returnKey) || origin == nullptr)
        return false;
    // A modal dialog's button (and one of a window under it) keeps the framework's way.
    auto* window = origin->getTopLevelComponent();
    return window != nullptr && !window->isCurrentlyModal(false) &&
           juce::Component::getCurrentlyModalComponent() == nullptr;
}
