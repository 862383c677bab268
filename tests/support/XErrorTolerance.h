#pragma once

#include <dlfcn.h>

// The programs are JUCE standalone apps, for which JUCE installs an X error
// handler that ignores errors; the test runner is not, so Xlib's default
// handler would end the process on the first one (Xvfb without a window manager
// lacks the _NET_WM atoms JUCE sets on every window). Install the same kind of
// handler before putting windows on the desktop.
inline void tolerateXErrorsLikeTheApp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (void* lib = dlopen("libX11.so.6", RTLD_LAZY))
    {
        using Handler = int (*)(void*, void*);
        using SetHandler = Handler (*)(Handler);
        if (auto set = (SetHandler)dlsym(lib, "XSetErrorHandler"))
            set([](void*, void*) { return 0; });
    }
}
