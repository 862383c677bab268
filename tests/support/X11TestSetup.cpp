#include "ui/X11Atoms.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace
{
// The programs get JUCE's X error handler, which ignores errors; the test runner
// is no JUCE application, so without this a late request on a window that is being
// destroyed (BadWindow) would end the whole test process.
int ignoreXError(void*, void*)
{
    return 0;
}

bool installTestXErrorHandler()
{
    if (std::getenv("DISPLAY") == nullptr)
        return false;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;
    using Handler = int (*)(void*, void*);
    using SetHandler = Handler (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler")))
        set(ignoreXError);
    return true;
}

// Window tests run on a bare Xvfb; see ensureWindowManagerAtoms.
const bool windowManagerAtomsReady = (ensureWindowManagerAtoms(), true);
const bool xErrorsIgnored = installTestXErrorHandler();
} // namespace
