/*
 * Collects console lines from any thread in one buffer, under one mutex, until
 * takePendingConsoleText fetches them. While no console is attached, each line also goes to stderr
 * at once.
 */
#include "app/TermMsg.h"

#include <atomic>
#include <iostream>
#include <mutex>

namespace
{
std::mutex& cliCritSect()
{
    static std::mutex m;
    return m;
}
juce::String& pendingText()
{
    static juce::String text;
    return text;
}
std::atomic<bool> consoleAttached{false};
std::function<void()>& beepHandler()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

void TermMsg(const juce::String& text, bool beep)
{
    // The handler is copied under the lock but called after its release: the mutex is not
    // recursive, so a handler that itself calls TermMsg would otherwise deadlock.
    std::function<void()> beepNow;
    {
        std::lock_guard<std::mutex> lock(cliCritSect());
        pendingText() << text << "\n";
        if (!consoleAttached.load())
            std::cerr << text.toStdString() << std::endl;
        if (beep)
            beepNow = beepHandler();
    }
    if (beepNow)
        beepNow();
}

juce::String takePendingConsoleText()
{
    std::lock_guard<std::mutex> lock(cliCritSect());
    juce::String out;
    // Swapping with an empty string takes the text and clears the buffer in one step.
    out.swapWith(pendingText());
    return out;
}

void setConsoleAttached(bool attached)
{
    consoleAttached.store(attached);
}

void setTermMsgBeepHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> lock(cliCritSect());
    beepHandler() = std::move(handler);
}
