#include "ui/HelpWebView.h"

#include "ui/WebViewChild.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The pipe an open descriptor of `process` leads to ("pipe:[inode]"); empty when
// it is none.
juce::String pipeOf(const juce::String& process, const juce::String& fd)
{
    char target[64];
    const auto path = "/proc/" + process + "/fd/" + fd;
    const auto length = readlink(path.toRawUTF8(), target, sizeof target - 1);
    if (length <= 0)
        return {};
    const juce::String link(target, (size_t)length);
    return link.startsWith("pipe:[") ? link : juce::String();
}

// Descriptors that belong to live views (message thread only).
std::set<int>& claimedReplies()
{
    static std::set<int> claimed;
    return claimed;
}

// The arguments a process was started with.
std::vector<std::string> argumentsOf(const juce::String& process)
{
    std::ifstream cmdline(("/proc/" + process + "/cmdline").toStdString(), std::ios::binary);
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(cmdline, argument, '\0');)
        arguments.push_back(argument);
    return arguments;
}

// The read end, in this process, of the pipe a web view child of this process writes
// its messages to (its third argument), one no other view holds: the child is found
// by its arguments, the pipe by what both descriptors lead to.
int findChildReplies()
{
    std::set<juce::String> childEnds;
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
        for (const auto& child :
             juce::StringArray::fromTokens(task.getChildFile("children").loadFileAsString(), " \n", {}))
        {
            const auto arguments = argumentsOf(child);
            if (arguments.size() >= 4 && arguments[1] == "--juce-gtkwebkitfork-child")
                if (const auto pipe = pipeOf(child, arguments[3]); pipe.isNotEmpty())
                    childEnds.insert(pipe);
        }
    if (childEnds.empty())
        return -1;
    int found = -1;
    if (auto* fds = opendir("/proc/self/fd"))
    {
        while (const auto* entry = readdir(fds))
        {
            const int fd = std::atoi(entry->d_name);
            if (entry->d_name[0] != '.' && claimedReplies().count(fd) == 0 &&
                (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY &&
                childEnds.count(pipeOf("self", entry->d_name)) != 0)
            {
                found = fd;
                break;
            }
        }
        closedir(fds);
    }
    return found;
}

void setBlocking(int fd, bool blocking)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1)
        fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}
} // namespace

HelpWebView::HelpWebView() : replies(findChildReplies())
{
    // The page never takes the keyboard from the program: a click in it leaves the
    // keys with the help window, where Escape reaches the command line as from any
    // other window. (The page still scrolls and follows links with the mouse.)
    for (auto* child : getChildren())
        child->setWantsKeyboardFocus(false);
    // JUCE's reading thread reads until the pipe is empty, then polls it with no
    // timeout; blocking, the read waits for the child instead.
    if (replies >= 0)
    {
        claimedReplies().insert(replies);
        setBlocking(replies, true);
        // The thread may be polling already: one message from the child brings it
        // to its read.
        goToURL(WebViewChild::echoAddress);
    }
}

HelpWebView::~HelpWebView()
{
    if (replies >= 0)
        claimedReplies().erase(replies);
}

void HelpWebView::retire(std::unique_ptr<HelpWebView> view)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (view == nullptr)
        return;
    auto* retired = view.release(); // deletes itself in windowCloseRequest
    retired->retiring = true;
    // JUCE's stop wakes its thread through a pipe of its own, which the thread sees
    // only between reads: after the child's last word the read must come back empty.
    if (retired->replies >= 0)
        setBlocking(retired->replies, false);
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
