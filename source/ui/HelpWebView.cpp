#include "ui/HelpWebView.h"

#include "ui/WebViewChild.h"

void HelpWebView::retire(std::unique_ptr<HelpWebView> view)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (view == nullptr)
        return;
    auto* retired = view.release(); // deletes itself in windowCloseRequest
    retired->retiring = true;
    retired->goToURL(WebViewChild::silenceAddress);
}

void HelpWebView::windowCloseRequest()
{
    if (!retiring)
        return;
    retiring = false; // one deletion, whatever else the child may send
    // JUCE's reading thread is still waiting for this call to return; the view goes
    // in a message of its own, after which nothing more can come from the child.
    // Once the program is quitting no message runs any more: the view stays then.
    juce::MessageManager::callAsync([this] { delete this; });
}
