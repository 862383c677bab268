/*
 * Collects logged lines in bounded buffers and hands them to their readers. TermMsg() adds a line
 * to the view's text while a view is attached, to a pending buffer otherwise, and in both cases to
 * a separate buffer that takePendingConsoleText() empties. attachConsole() joins the pending text
 * to the view's; from then on the view is told of new text and fetches the change with
 * takeViewUpdate(). One recursive lock covers the buffers and the beeper, while the standard error
 * switch is an atomic.
 */
#include "base/TermMsg.h"

#include "base/Utf8Text.h"

#include <atomic>
#include <iostream>
#include <mutex>
#include <string>

namespace
{
// Guards all console text; recursive because a beep handler or stderr may log.
std::recursive_mutex& cliCritSect()
{
    // Built on first use, so a line logged during another unit's static initialisation still finds
    // a working lock.
    static std::recursive_mutex m;
    return m;
}

struct ConsoleState
{
    std::string consoleText; // shown by the view
    size_t viewLength = 0;   // bytes of consoleText the view already holds
    bool replaceView = false;
    bool consoleDirty = false;
    bool attached = false;
    std::function<void()> textArrived; // the attached view's
    std::string cliPendingText;        // logged while no console exists
    std::string takenText;             // since the last takePendingConsoleText()
};

ConsoleState& state()
{
    static ConsoleState s;
    return s;
}

std::atomic<bool> echoToStderr{true};

ConsoleBeeper* consoleBeeper = nullptr; // guarded by cliCritSect

// Drops the oldest whole lines once `text` passes the bound; true when it did.
bool trimFront(std::string& text)
{
    if (text.size() <= ConsoleLog::trimAtBytes)
        return false;
    // With 1,600,000 bytes, keepFrom is 1,600,000 - 1,048,576 = 551,424. The cut moves back to
    // just after the last line break before it, so the text starts on a whole line; without such a
    // break it falls at keepFrom itself.
    const size_t keepFrom = text.size() - ConsoleLog::keepBytes;
    const size_t lineEnd = keepFrom == 0 ? std::string::npos : text.rfind('\n', keepFrom - 1);
    text.erase(0, lineEnd == std::string::npos ? keepFrom : lineEnd + 1);
    return true;
}
} // namespace

void TermMsg(const juce::String& text, bool beep)
{
    std::string line = text.toStdString();
    line.push_back('\n');

    {
        std::lock_guard<std::recursive_mutex> lock(cliCritSect());
        auto& s = state();
        if (s.attached)
        {
            s.consoleText += line;
            s.consoleDirty = true;
            if (trimFront(s.consoleText))
                s.replaceView = true;
            if (s.textArrived)
                s.textArrived();
        }
        else
        {
            s.cliPendingText += line;
            trimFront(s.cliPendingText);
        }
        s.takenText += line;
        trimFront(s.takenText);

        if (echoToStderr.load())
            std::cerr << line << std::flush;
        if (beep)
        {
            if (consoleBeeper != nullptr)
                consoleBeeper->playAlertSound();
            else
                std::cerr << '\a' << std::flush;
        }
    }
}

juce::String takePendingConsoleText()
{
    std::string out;
    {
        std::lock_guard<std::recursive_mutex> lock(cliCritSect());
        // Swapped out under the lock and converted after it, so logging threads don't wait for the
        // conversion.
        out.swap(state().takenText);
    }
    return textFromUtf8(out);
}

void setConsoleAttached(bool attached)
{
    // Switches the echo alone; which buffer TermMsg() fills depends on ConsoleState::attached.
    echoToStderr.store(!attached);
}

void setConsoleBeeper(ConsoleBeeper* beeper)
{
    // playAlertSound() runs under this same lock, so once null is set here no other thread is
    // still inside the old beeper.
    std::lock_guard<std::recursive_mutex> lock(cliCritSect());
    consoleBeeper = beeper;
}

void ConsoleLog::attachConsole(std::function<void()> textArrived)
{
    std::lock_guard<std::recursive_mutex> lock(cliCritSect());
    auto& s = state();
    if (!s.cliPendingText.empty())
    {
        s.consoleText += s.cliPendingText;
        s.cliPendingText.clear();
        s.consoleDirty = true;
        if (trimFront(s.consoleText))
            s.replaceView = true;
    }
    // A new view starts empty: it gets the whole text on its first update.
    s.replaceView = true;
    s.consoleDirty = s.consoleDirty || !s.consoleText.empty();
    s.attached = true;
    s.textArrived = std::move(textArrived);
    echoToStderr.store(false);
    if (s.consoleDirty && s.textArrived)
        s.textArrived();
}

void ConsoleLog::detachConsole()
{
    std::lock_guard<std::recursive_mutex> lock(cliCritSect());
    // consoleText stays, so a later attach shows it again, followed by what was logged in between.
    state().attached = false;
    state().textArrived = nullptr;
    echoToStderr.store(true);
}

bool ConsoleLog::isConsoleAttached()
{
    std::lock_guard<std::recursive_mutex> lock(cliCritSect());
    return state().attached;
}

bool ConsoleLog::takeViewUpdate(ViewUpdate& update)
{
    std::lock_guard<std::recursive_mutex> lock(cliCritSect());
    auto& s = state();
    if (!s.consoleDirty)
        return false;
    // With 100 bytes shown and 30 more logged, the update is the 30 bytes from offset 100. After a
    // trim that offset marks another place, so the whole text is sent again.
    update.replaceAll = s.replaceView || s.viewLength > s.consoleText.size();
    const size_t from = update.replaceAll ? 0 : s.viewLength;
    update.text = textFromUtf8(s.consoleText.data() + from, s.consoleText.size() - from);
    s.viewLength = s.consoleText.size();
    s.replaceView = false;
    s.consoleDirty = false;
    return true;
}

juce::String ConsoleLog::consoleText()
{
    std::lock_guard<std::recursive_mutex> lock(cliCritSect());
    const auto& t = state().consoleText;
    return textFromUtf8(t);
}

void ConsoleLog::resetForTesting()
{
    std::lock_guard<std::recursive_mutex> lock(cliCritSect());
    // The installed beeper lies outside this state and stays.
    state() = ConsoleState();
    echoToStderr.store(true);
}
