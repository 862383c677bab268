#include "app/TalvoProApp.h"
#include "ui/WebViewChild.h"

JUCE_CREATE_APPLICATION_DEFINE(TalvoProApp)

int main(int argc, char* argv[])
{
    if (WebViewChild::isRequested(argc, argv))
        return WebViewChild::run(argc, argv);
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
