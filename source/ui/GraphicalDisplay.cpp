/*
 * Probes for an X11 display by opening a connection and closing it at once, and prints a message
 * when that fails.
 */
#include "ui/GraphicalDisplay.h"

#include <cstdlib>
#include <dlfcn.h>
#include <iostream>

bool GraphicalDisplay::isAvailable()
{
    const char* name = std::getenv("DISPLAY");
    // An empty DISPLAY counts as unset.
    if (name == nullptr || *name == 0)
        return false;
    // libX11 is loaded at run time, as JUCE itself loads it.
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    auto open = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    if (open == nullptr || close == nullptr)
        return false;
    // DISPLAY may name a server that does not answer, so only a connection that opens counts.
    void* display = open(name);
    if (display == nullptr)
        return false;
    close(display);
    return true;
}

bool GraphicalDisplay::checkAndReport()
{
    if (isAvailable())
        return true;
    std::cerr << missingMessage << std::endl;
    return false;
}
