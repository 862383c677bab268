/*
 * Starts the player by handing WebViewChild::runApplication the arguments and the PlayerApp
 * factory.
 */
#include "player/PlayerApp.h"
#include "ui/WebViewChild.h"

JUCE_CREATE_APPLICATION_DEFINE(PlayerApp)

int main(int argc, char* argv[])
{
    return WebViewChild::runApplication(argc, argv, &juce_CreateApplication);
}
