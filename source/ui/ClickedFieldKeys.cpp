#include "ui/ClickedFieldKeys.h"

#include <vector>

ClickedFieldKeys::ClickedFieldKeys(juce::Component& w) : window(w)
{
    window.addMouseListener(this, true);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

ClickedFieldKeys::~ClickedFieldKeys()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    window.removeMouseListener(this);
}

void ClickedFieldKeys::globalFocusChanged(juce::Component* focused)
{
    keysWereInside = focused != nullptr && focused->getTopLevelComponent() == &window;
}

void ClickedFieldKeys::keepKeysInClickedField()
{
    // With the keys already in the window, its focus came long ago.
    if (keysWereInside)
        return;
    auto* field = dynamic_cast<juce::TextEditor*>(juce::Component::getCurrentlyFocusedComponent());
    auto* peer = window.getPeer();
    if (field == nullptr || peer == nullptr || !window.isParentOf(field) || field->isReadOnly())
        return;
    // The focus event is already queued behind the click and is handled before any
    // message posted now: until then the window and what last held its keys want none.
    std::vector<juce::Component::SafePointer<juce::Component>> heldBack;
    for (auto* c : {&window, peer->getLastFocusedSubcomponent()})
        if (c != nullptr && c != field && c->getWantsKeyboardFocus())
        {
            c->setWantsKeyboardFocus(false);
            heldBack.emplace_back(c);
        }
    if (!heldBack.empty())
        juce::MessageManager::callAsync(
            [heldBack]
            {
                for (const auto& c : heldBack)
                    if (c != nullptr)
                        c->setWantsKeyboardFocus(true);
            });
}
