#include "ui/WebViewChild.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/prctl.h>

// Defined by JUCE's Linux web view.
namespace juce
{
extern int juce_gtkWebkitMain(int argc, const char* argv[]);
}

bool WebViewChild::isRequested(int argc, char* argv[])
{
    return argc >= 2 && std::strcmp(argv[1], "--juce-gtkwebkitfork-child") == 0;
}

int WebViewChild::run(int argc, char* argv[])
{
    // JUCE's child reads its commands from a pipe and spins on it for ever once the
    // program is gone without telling it to quit (killed, crashed), so it ends
    // with the program. The program may already have gone before that took
    // effect: its end of the pipe is closed then.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc >= 3)
    {
        pollfd commands{std::atoi(argv[2]), POLLIN, 0};
        if (poll(&commands, 1, 0) == 1 && (commands.revents & (POLLHUP | POLLNVAL)) != 0)
            return 0;
    }
    return juce::juce_gtkWebkitMain(argc, const_cast<const char**>(argv));
}

int WebViewChild::runApplication(int argc, char* argv[], juce::JUCEApplicationBase* (*create)())
{
    if (isRequested(argc, argv))
        return run(argc, argv);
    juce::JUCEApplicationBase::createInstance = create;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
