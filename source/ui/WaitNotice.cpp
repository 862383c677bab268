#include "ui/WaitNotice.h"

WaitNotice::WaitNotice(const juce::String& title, const juce::String& message)
    : window(title, message, juce::MessageBoxIconType::NoIcon, nullptr)
{
    // Without keyboard focus the window the user works in keeps it.
    if (auto* peer = window.getPeer())
        window.addToDesktop(peer->getStyleFlags() | juce::ComponentPeer::windowIgnoresKeyPresses);
    window.setVisible(true);
    if (auto* peer = window.getPeer())
        peer->performAnyPendingRepaintsNow();
}

WaitNotice::~WaitNotice()
{
    window.setVisible(false);
    window.removeFromDesktop();
}
