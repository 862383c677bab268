#include "base/AppPaths.h"
#include "base/SingleInstance.h"
#include "ui/GraphicalDisplay.h"
#include "ui/WebViewChild.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
class PlaceholderWindow : public juce::DocumentWindow
{
public:
    explicit PlaceholderWindow(const juce::String& title)
        : juce::DocumentWindow(title, juce::Colours::darkgrey, juce::DocumentWindow::allButtons)
    {
        setUsingNativeTitleBar(true);
        setResizable(true, false);
        centreWithSize(800, 600);
        setVisible(true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }
};

class OmbraPlayerApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Ombra Player"; }
    const juce::String getApplicationVersion() override { return JUCE_APPLICATION_VERSION_STRING; }
    // JUCE's own check does nothing on Linux; SingleInstance does the job.
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String& commandLine) override
    {
        if (!GraphicalDisplay::checkAndReport())
        {
            setApplicationReturnValue(1);
            quit();
            return;
        }
        instance = std::make_unique<SingleInstance>("ombra-player", AppPaths::runtimeFolder());
        if (!instance->acquire([](const juce::String&) {}))
        {
            if (!instance->sendToRunningInstance(commandLine))
                std::cerr << "Ombra Player is already running, but does not answer." << std::endl;
            instance.reset();
            quit();
            return;
        }
        window = std::make_unique<PlaceholderWindow>("Ombra Player");
    }

    void shutdown() override
    {
        window.reset();
        instance.reset();
    }
    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<PlaceholderWindow> window;
};
} // namespace

JUCE_CREATE_APPLICATION_DEFINE(OmbraPlayerApplication)

int main(int argc, char* argv[])
{
    return WebViewChild::runApplication(argc, argv, &juce_CreateApplication);
}
