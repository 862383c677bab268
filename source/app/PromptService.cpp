/*
 * Puts message boxes to the user and returns the index of the chosen button. The public helpers
 * build a request through ask and hand it to show, which uses the installed responder if there is
 * one, a modal box on the message thread, or a log entry and a posted box elsewhere. The responder
 * is shared between threads under responderLock.
 */
#include "app/PromptService.h"

#include "app/TermMsg.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

namespace
{
std::mutex responderLock;
// The caller must hold responderLock for as long as it uses the returned reference.
PromptService::Responder& responderSlot()
{
    static PromptService::Responder responder;
    return responder;
}

juce::MessageBoxIconType toJuceIcon(PromptRequest::Icon icon)
{
    switch (icon)
    {
    case PromptRequest::Icon::info:
        return juce::MessageBoxIconType::InfoIcon;
    case PromptRequest::Icon::warning:
        return juce::MessageBoxIconType::WarningIcon;
    case PromptRequest::Icon::question:
        return juce::MessageBoxIconType::QuestionIcon;
    case PromptRequest::Icon::none:
        break;
    }
    return juce::MessageBoxIconType::NoIcon;
}

int showModal(const PromptRequest& request)
{
    juce::AlertWindow window(request.title, request.text, toJuceIcon(request.icon));
    // Codes start at 1 because a modal loop that ends without a button gives 0. With Yes and No,
    // pressing No gives 2, returned as index 1.
    for (int i = 0; i < request.buttons.size(); ++i)
        window.addButton(request.buttons[i], i + 1);
    if (request.buttons.isEmpty())
        window.addButton("OK", 1);
    const int result = window.runModalLoop();
    return juce::jmax(0, result - 1);
}
} // namespace

int PromptService::show(const PromptRequest& request)
{
    Responder responder;
    {
        std::lock_guard<std::mutex> lock(responderLock);
        // Copied so that the responder runs with the lock released: one that calls show or
        // clearResponder itself would otherwise deadlock.
        responder = responderSlot();
    }
    if (responder)
        return responder(request);

    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
        return showModal(request);

    // Never block another thread on a modal loop: log it and show it later.
    TermMsg("Error: " + request.title + ": " + request.text);
    if (mm != nullptr)
    {
        // The posted call may run after show has returned and the caller's request is gone.
        PromptRequest copy = request;
        juce::MessageManager::callAsync([copy] { showModal(copy); });
    }
    return 0;
}

namespace
{
int ask(const juce::String& title, const juce::String& text, PromptRequest::Icon icon,
        std::initializer_list<const char*> buttons)
{
    PromptRequest r;
    r.title = title;
    r.text = text;
    r.icon = icon;
    // A new request already holds "OK"; left in, it would make "Yes" index 1 and askYesNo would
    // return false for it.
    r.buttons.clear();
    for (const char* button : buttons)
        r.buttons.add(juce::translate(button));
    return PromptService::show(r);
}
} // namespace

void PromptService::showMessage(const juce::String& title, const juce::String& text, PromptRequest::Icon icon)
{
    ask(title, text, icon, {"OK"});
}

bool PromptService::askYesNo(const juce::String& title, const juce::String& text, PromptRequest::Icon icon)
{
    return ask(title, text, icon, {"Yes", "No"}) == 0;
}

bool PromptService::askOkCancel(const juce::String& title, const juce::String& text, PromptRequest::Icon icon)
{
    return ask(title, text, icon, {"OK", "Cancel"}) == 0;
}

void PromptService::setResponder(Responder responder)
{
    std::lock_guard<std::mutex> lock(responderLock);
    responderSlot() = std::move(responder);
}

void PromptService::clearResponder()
{
    std::lock_guard<std::mutex> lock(responderLock);
    responderSlot() = nullptr;
}
