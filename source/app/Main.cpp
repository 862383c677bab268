/*
 * Hands start-up to WebViewChild with the factory that creates TalvoProApp.
 */
#include "app/TalvoProApp.h"
#include "ui/WebViewChild.h"

JUCE_CREATE_APPLICATION_DEFINE(TalvoProApp)

int main(int argc, char* argv[])
{
    return WebViewChild::runApplication(argc, argv, &juce_CreateApplication);
}
