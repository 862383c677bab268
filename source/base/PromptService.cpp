/*
 * Carries a question from whoever asks to the one installed host and brings back the index of the
 * chosen button. The ready-made boxes fill a PromptRequest and go through show, and runForm goes
 * through showForm, so a question is counted as open for as long as the host works on it. The host
 * pointer is shared under a lock, while the two counters are atomics that can be read without it.
 */
#include "base/PromptService.h"

#include "base/TermMsg.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>

namespace
{
std::mutex hostLock;
PromptHost* installedHost = nullptr;
std::atomic<int> openQuestions{0};
std::atomic<uint64_t> askedOnMessageThread{0};

// Counts a question from the moment it is asked until its answer is back.
struct Asking
{
    Asking()
    {
        ++openQuestions;
        if (juce::MessageManager::existsAndIsCurrentThread())
            ++askedOnMessageThread;
    }
    ~Asking() { --openQuestions; }
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;
};

PromptHost* currentHost()
{
    // The lock covers only the copying of the pointer. It is free again while a box is up, so the
    // host may ask a further question from inside one.
    std::lock_guard<std::mutex> lock(hostLock);
    return installedHost;
}
} // namespace

int PromptService::show(const PromptRequest& request)
{
    const Asking asking;
    if (auto* host = currentHost())
        return host->showPrompt(request);
    TermMsg("Error: " + request.title + ": " + request.text);
    return 0;
}

int PromptService::showForm(PromptRequest& request)
{
    const Asking asking;
    if (auto* host = currentHost())
        return host->showForm(request);
    TermMsg("Error: " + request.title + ": " + request.text);
    // Two buttons give 1; with an empty list jmax keeps the answer at 0 instead of -1.
    return juce::jmax(0, request.buttons.size() - 1); // nobody typed: the last button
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
    // A new request already holds "OK", which would stay in front and shift the index of each
    // button added here.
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
    // Any answer but 0 counts as "No", so a host's -1 does too.
    return ask(title, text, icon, {"Yes", "No"}) == 0;
}

bool PromptService::askOkCancel(const juce::String& title, const juce::String& text, PromptRequest::Icon icon)
{
    return ask(title, text, icon, {"OK", "Cancel"}) == 0;
}

juce::String PromptRequest::fieldText(const juce::String& name) const
{
    for (const auto& field : fields)
        if (field.name == name)
            return field.text;
    return {};
}

bool PromptService::runForm(PromptRequest& form)
{
    form.buttons = {juce::translate("OK"), juce::translate("Cancel")};
    return showForm(form) == 0;
}

PromptHost* PromptService::setHost(PromptHost* host)
{
    std::lock_guard<std::mutex> lock(hostLock);
    std::swap(installedHost, host);
    return host;
}

bool PromptService::isAsking()
{
    return openQuestions.load() > 0;
}

uint64_t PromptService::askedOnMessageThread()
{
    // The leading :: reaches the counter above; the bare name would mean this method.
    return ::askedOnMessageThread.load();
}
