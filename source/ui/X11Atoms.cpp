#include "ui/X11Atoms.h"

#include <cstdlib>
#include <dlfcn.h>
#include <initializer_list>

void ensureWindowManagerAtoms()
{
    if (std::getenv("DISPLAY") == nullptr)
        return;
    // libX11 is loaded at run time, as JUCE itself loads it.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return;
    using OpenDisplay = void* (*)(const char*);
    using InternAtom = unsigned long (*)(void*, const char*, int);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
    if (open == nullptr || intern == nullptr)
        return;
    // The connection stays open for the life of the process: a server without
    // other clients resets when its last connection closes, and forgets the atoms.
    // Held in a static so that leak checkers see it is kept on purpose.
    static void* const display = open(nullptr);
    if (display != nullptr)
        for (const char* name :
             {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
              "WM_STATE", "_NET_WM_USER_TIME", "_NET_ACTIVE_WINDOW", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE",
              "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "UTF8_STRING"})
            intern(display, name, 0);
}
