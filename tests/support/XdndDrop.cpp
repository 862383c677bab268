// ombra_xdnd_drop WINDOW X Y PATH...
// Drops files onto an X window as a file manager does (XDND version 3, the files as a
// "text/uri-list"), at X,Y inside WINDOW. Ends with status 0 once the window has said
// it finished with the drop, 1 when it refused it or said nothing for 30 s, 2 on bad
// arguments or no display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/select.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// A file URI for an absolute path: every byte but the unreserved ones and '/' escaped.
std::string fileUri(const char* path)
{
    std::string uri = "file://";
    for (const unsigned char c : std::string(path))
    {
        if (std::isalnum(c) || std::strchr("-._~/", c) != nullptr)
        {
            uri += static_cast<char>(c);
        }
        else
        {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        }
    }
    return uri;
}

struct Dnd
{
    Display* display;
    Window source;
    Window target;
    Atom enter, position, status, drop, finished, selection, copy, uriList;

    void send(Atom type, long l1, long l2, long l3, long l4) const
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.display = display;
        event.xclient.window = target;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(source);
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        XSendEvent(display, target, False, NoEventMask, &event);
        XFlush(display);
    }
};
} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf(stderr, "usage: %s WINDOW X Y PATH...\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    const auto root = DefaultRootWindow(display);
    Dnd dnd{display,
            XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0),
            static_cast<Window>(std::strtoul(argv[1], nullptr, 0)),
            XInternAtom(display, "XdndEnter", False),
            XInternAtom(display, "XdndPosition", False),
            XInternAtom(display, "XdndStatus", False),
            XInternAtom(display, "XdndDrop", False),
            XInternAtom(display, "XdndFinished", False),
            XInternAtom(display, "XdndSelection", False),
            XInternAtom(display, "XdndActionCopy", False),
            XInternAtom(display, "text/uri-list", False)};

    std::string uris;
    for (int i = 4; i < argc; ++i)
        uris += fileUri(argv[i]) + "\r\n";

    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, dnd.target, root, std::atoi(argv[2]), std::atoi(argv[3]), &rootX, &rootY,
                          &child);
    XSetSelectionOwner(display, dnd.selection, dnd.source, CurrentTime);
    dnd.send(dnd.enter, 3L << 24, static_cast<long>(dnd.uriList), None, None);
    dnd.send(dnd.position, 0, (static_cast<long>(rootX) << 16) | rootY, CurrentTime,
             static_cast<long>(dnd.copy));

    // As a hand lets go: once the window has taken the drag and read what it carries,
    // a moment later. Dropped before that, the window asks for the files twice, and
    // the late answer can stand for the next drag's files.
    bool accepted = false, served = false, dropped = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp)
    {
        if (accepted && served && !dropped)
        {
            usleep(200000);
            dnd.send(dnd.drop, 0, CurrentTime, 0, 0);
            dropped = true;
        }
        if (XPending(display) == 0)
        {
            const int fd = ConnectionNumber(display);
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(fd, &readable);
            timeval wait{0, 100000};
            select(fd + 1, &readable, nullptr, nullptr, &wait);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest)
        {
            const auto& request = event.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.display = display;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            reply.xselection.property = None;
            if (request.target == dnd.uriList && request.property != None)
            {
                XChangeProperty(display, request.requestor, request.property, dnd.uriList, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(uris.data()),
                                static_cast<int>(uris.size()));
                reply.xselection.property = request.property;
            }
            XSendEvent(display, request.requestor, False, NoEventMask, &reply);
            XFlush(display);
            served = true;
        }
        else if (event.type == ClientMessage && event.xclient.message_type == dnd.status)
        {
            if ((event.xclient.data.l[1] & 1) == 0)
            {
                std::fprintf(stderr, "the window refused the drop\n");
                return 1;
            }
            accepted = true;
        }
        else if (event.type == ClientMessage && event.xclient.message_type == dnd.finished)
        {
            XCloseDisplay(display);
            return 0;
        }
    }
    std::fprintf(stderr, "no answer from the window\n");
    return 1;
}
