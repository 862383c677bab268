#include <juce_gui_basics/juce_gui_basics.h>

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
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise(const juce::String&) override { window = std::make_unique<PlaceholderWindow>("Ombra Player"); }
    void shutdown() override { window.reset(); }
    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<PlaceholderWindow> window;
};
} // namespace

START_JUCE_APPLICATION(OmbraPlayerApplication)
