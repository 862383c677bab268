#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <dlfcn.h>

// A folder name no other test process can pick at the same time (ctest runs the
// tests in parallel processes).
inline juce::File uniqueTempFolder(const juce::String& prefix)
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .getChildFile(prefix + "-" + juce::Uuid().toString());
}

// A new temporary folder, removed with everything in it.
class TempFolder
{
public:
    explicit TempFolder(const juce::String& prefix = "ombra-test") : folder(uniqueTempFolder(prefix))
    {
        folder.createDirectory();
    }
    ~TempFolder() { folder.deleteRecursively(); }

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const juce::File& getFile() const { return folder; }

private:
    juce::File folder;
};

// Runs the message loop on the calling (message) thread for a while.
inline void pumpMessages(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

// The program's X error handler ignores errors (JUCE installs it only in a standalone
// app); the test runner is no JUCE application, and on a bare X server without a
// window manager Xlib's default handler would end the test process on the first
// error (a missing atom, a late request on a window being destroyed).
inline void ignoreXErrorsLikeTheProgram()
{
    using Handler = int (*)(void*, void*);
    using SetHandler = Handler (*)(Handler);
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (x11 == nullptr)
        return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(x11, "XSetErrorHandler")))
        set([](void*, void*) { return 0; });
}
