#pragma once

#include <chrono>
#include <thread>

// Polls every millisecond until the condition holds or the time is up, for what
// another thread (the engine's, a peer's) does on its own; the last look decides.
template <typename F> bool eventually(F&& condition, int timeoutMs = 10000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}
