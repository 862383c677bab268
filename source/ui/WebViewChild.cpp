#include "ui/WebViewChild.h"

#include <cstring>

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
    return juce::juce_gtkWebkitMain(argc, const_cast<const char**>(argv));
}

int WebViewChild::runApplication(int argc, char* argv[], juce::JUCEApplicationBase* (*create)())
{
    if (isRequested(argc, argv))
        return run(argc, argv);
    juce::JUCEApplicationBase::createInstance = create;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
