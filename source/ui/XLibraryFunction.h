#pragma once

#include <dlfcn.h>

// A function of the X library that the framework has loaded already, for what the
// framework's own table of X functions lacks; null without one. It only finds the
// library: the framework keeps it loaded.
template <typename Function> Function xLibraryFunction(const char* name)
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (x11 == nullptr)
        return nullptr;
    auto function = reinterpret_cast<Function>(dlsym(x11, name));
    dlclose(x11);
    return function;
}
