#include "support/Eventually.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// True once the process has ended: gone, or a zombie nobody has reaped yet.
bool hasEnded(pid_t pid)
{
    const auto stat = juce::File("/proc/" + juce::String(pid) + "/stat").loadFileAsString();
    if (stat.isEmpty())
        return true;
    const auto state = stat.fromLastOccurrenceOf(")", false, false).trimStart();
    return state.startsWithChar('Z') || state.startsWithChar('X');
}

// Starts `program` as its web view's child the way the program itself does (a fork
// with the two command pipes, then exec with the marker argument), from a parent
// process that then dies without a word, as a killed or crashed program does.
// Returns the child's pid.
pid_t startOrphanedWebViewChild(const char* program)
{
    int report[2];
    if (pipe(report) != 0)
        return -1;
    const std::string path(program);
    const pid_t parent = fork();
    if (parent == 0)
    {
        // Only async-signal-safe calls from here: the test process has threads.
        int commands[2], replies[2];
        if (pipe(commands) != 0 || pipe(replies) != 0)
            _exit(1);
        const pid_t child = fork();
        if (child == 0)
        {
            char readFd[16], writeFd[16];
            int n = commands[0], m = replies[1];
            // Small numbers, written by hand: snprintf is not safe after fork.
            auto toText = [](int v, char* out)
            {
                char digits[16];
                int count = 0;
                do
                    digits[count++] = (char)('0' + v % 10);
                while ((v /= 10) > 0);
                for (int i = 0; i < count; ++i)
                    out[i] = digits[count - 1 - i];
                out[count] = 0;
            };
            toText(n, readFd);
            toText(m, writeFd);
            close(commands[1]);
            close(replies[0]);
            const char* argv[] = {path.c_str(), "--juce-gtkwebkitfork-child", readFd, writeFd, nullptr};
            execv(path.c_str(), const_cast<char* const*>(argv));
            _exit(1);
        }
        const auto written = write(report[1], &child, sizeof child);
        _exit(written == sizeof child ? 0 : 1);
    }
    close(report[1]);
    pid_t child = -1;
    if (read(report[0], &child, sizeof child) != sizeof child)
        child = -1;
    close(report[0]);
    int status = 0;
    waitpid(parent, &status, 0);
    return child;
}
} // namespace

// A program killed while a help window is open leaves its web view's child behind;
// the child must end with it instead of spinning on the closed pipe for ever.
TEST(WebViewChild, EndsWhenTheProgramThatStartedItDies)
{
    for (const char* program : {TestPaths::program, TestPaths::playerProgram})
    {
        SCOPED_TRACE(program);
        const pid_t child = startOrphanedWebViewChild(program);
        ASSERT_GT(child, 0);
        const bool ended = eventually([&] { return hasEnded(child); }, 20000);
        if (!ended)
            kill(child, SIGKILL);
        EXPECT_TRUE(ended) << "the web view's child " << child << " outlived its program";
    }
}
