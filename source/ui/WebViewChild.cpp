#include "ui/WebViewChild.h"

#include "base/AppPaths.h"
#include "base/PathAlias.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Defined by JUCE's Linux web view.
namespace juce
{
extern int juce_gtkWebkitMain(int argc, const char* argv[]);
}

namespace
{
void endNormally(int)
{
    _exit(0);
}

// JUCE's view sends the child SIGTERM when it has not ended within a moment of being
// told to quit, then waits until it has exited with a status; a child killed by the
// signal leaves that wait looping for ever, and the program hangs. The mask is
// inherited across exec, so SIGTERM is let through too.
void exitNormallyOnTerminate()
{
    struct sigaction action
    {
    };
    action.sa_handler = endNormally;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigset_t terminate;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    pthread_sigmask(SIG_UNBLOCK, &terminate, nullptr);
}

// The web view's libraries leave threads of their own running (GLib's pools, WebKit's
// workers) when the view's loop ends, and their exit-time teardown frees what those
// threads still use. The child has nothing to save at its end: once exit() runs (the
// view returned, or JUCE ended it on a broken pipe), it ends at once with its status,
// before the libraries' destructors.
void endWithoutTeardown(int status, void*)
{
    _exit(status);
}

// The whole buffer through read or write, across interrupted calls.
template <typename Byte, typename Call> bool transferAll(Call call, int fd, Byte* at, size_t size)
{
    while (size > 0)
    {
        const auto n = call(fd, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool readAll(int fd, void* data, size_t size)
{
    return transferAll(::read, fd, static_cast<char*>(data), size);
}

bool writeAll(int fd, const void* data, size_t size)
{
    return transferAll(::write, fd, static_cast<const char*>(data), size);
}

// One message as JUCE frames it on the pipes: its length as a size_t, then its text.
bool readMessage(int fd, std::string& text)
{
    size_t length = 0;
    if (!readAll(fd, &length, sizeof length) || length > (size_t(64) << 20))
        return false;
    text.resize(length);
    return readAll(fd, text.data(), length);
}

bool writeMessage(int fd, const std::string& text)
{
    const size_t length = text.size();
    std::string frame(reinterpret_cast<const char*>(&length), sizeof length);
    frame += text;
    return writeAll(fd, frame.data(), frame.size());
}

struct Relay
{
    Relay(int programCommands, int programReplies, int viewCommands, int viewReplies)
        : programCommands(programCommands), programReplies(programReplies), viewCommands(viewCommands),
          viewReplies(viewReplies)
    {
    }
    const int programCommands, programReplies, viewCommands, viewReplies;
    std::mutex toProgram; // one whole message at a time; guards `silent`
    bool silent = false;
};

void passCommands(Relay* relay)
{
    std::string message;
    while (readMessage(relay->programCommands, message))
    {
        if (message.find(WebViewChild::silenceAddress) != std::string::npos)
        {
            // Whatever the view says after this is dropped, so the request is the
            // last message the program reads from here.
            const std::lock_guard lock(relay->toProgram);
            if (!relay->silent)
                writeMessage(relay->programReplies, R"({"cmd": "windowCloseRequest"})");
            relay->silent = true;
            continue;
        }
        if (message.find(WebViewChild::echoAddress) != std::string::npos)
        {
            const std::lock_guard lock(relay->toProgram);
            if (!relay->silent)
                writeMessage(relay->programReplies, R"({"cmd": "echo"})");
            continue;
        }
        if (!writeMessage(relay->viewCommands, message))
            break;
    }
    // The program has gone without a word (killed, crashed): nobody will tell the
    // view to quit.
    _exit(0);
}

void passReplies(Relay* relay)
{
    // The view's first word is its window's id, bare, before any framed message.
    unsigned long window = 0;
    if (!readAll(relay->viewReplies, &window, sizeof window) ||
        !writeAll(relay->programReplies, &window, sizeof window))
        return;
    std::string message;
    while (readMessage(relay->viewReplies, message))
    {
        const std::lock_guard lock(relay->toProgram);
        if (!relay->silent && !writeMessage(relay->programReplies, message))
            return;
    }
}
} // namespace

bool WebViewChild::isRequested(int argc, char* argv[])
{
    return argc >= 2 && std::strcmp(argv[1], "--juce-gtkwebkitfork-child") == 0;
}

int WebViewChild::run(int argc, char* argv[])
{
    exitNormallyOnTerminate();
    // JUCE's child reads its commands from a pipe and spins on it for ever once the
    // program is gone without telling it to quit (killed, crashed), so it ends
    // with the program. The program may already have gone before that took
    // effect: its end of the pipe is closed then.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    on_exit(endWithoutTeardown, nullptr);
    if (argc < 4)
        return juce::juce_gtkWebkitMain(argc, const_cast<const char**>(argv));
    pollfd commands{std::atoi(argv[2]), POLLIN, 0};
    if (poll(&commands, 1, 0) == 1 && (commands.revents & (POLLHUP | POLLNVAL)) != 0)
        return 0;

    // The view talks to the relay's pipes; the relay to the program's.
    int toView[2], fromView[2];
    if (pipe2(toView, O_CLOEXEC) != 0 || pipe2(fromView, O_CLOEXEC) != 0)
        return 1;
    // Lives until the process ends, like the threads that use it.
    auto* relay = new Relay(std::atoi(argv[2]), std::atoi(argv[3]), toView[1], fromView[0]);
    std::thread(passCommands, relay).detach();
    std::thread(passReplies, relay).detach();

    std::vector<std::string> arguments(argv, argv + argc);
    arguments[2] = std::to_string(toView[0]);
    arguments[3] = std::to_string(fromView[1]);
    std::vector<const char*> viewArgv;
    for (const auto& argument : arguments)
        viewArgv.push_back(argument.c_str());
    viewArgv.push_back(nullptr);
    return juce::juce_gtkWebkitMain(argc, viewArgv.data());
}

int WebViewChild::runApplication(int argc, char* argv[], juce::JUCEApplicationBase* (*create)())
{
    if (isRequested(argc, argv))
        return run(argc, argv);
    // The framework reads the arguments as UTF-8 text: a path named with other bytes
    // is handed to it as a link whose name is text. Kept for the process's life.
    static std::vector<std::string> arguments;
    arguments.reserve((size_t)std::max(argc, 0));
    for (int i = 1; i < argc; ++i)
    {
        arguments.push_back(PathAlias::textFor(argv[i], AppPaths::runtimeFolder()));
        argv[i] = arguments.back().data();
    }
    juce::JUCEApplicationBase::createInstance = create;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
