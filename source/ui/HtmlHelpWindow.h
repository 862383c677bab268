#pragma once

#include "ui/SnapWindow.h"

#include <functional>
#include <memory>

// One help page in a snapping window of its own, shown by JUCE's web view
// (WebKitGTK, run in a child process) and centred over the window that asked.
// Where the web view can't start, the page opens in the desktop's browser and
// the console says why.
class HtmlHelpWindow : public SnapWindow
{
public:
    // Opens `page` (a file of the Help folder, or a web address) for the window
    // holding `relativeTo` in the one help window: a new one, which deletes itself
    // when closed, or the open one, sent to the page. Either way it comes centred over
    // the window that asked, in front. Returns that window, or null when the page went
    // to the system browser (or could not be opened at all; both logged to the console).
    static HtmlHelpWindow* show(juce::Component* relativeTo, const juce::String& page, int width = 600,
                                int height = 350, const juce::String& title = {});

    // The window goes at once; its web view follows when it can (see HelpWebView).
    ~HtmlHelpWindow() override;

    void closeButtonPressed() override;

    // The address of the page the window was last sent to.
    const juce::String& getAddress() const { return address; }

    // The address of a page: a text containing "http" is a web address, anything
    // else is "File://" + the Help folder + the page; blanks become %20.
    static juce::String addressFor(const juce::String& page, const juce::File& helpFolder);

    // The Help folder of the support folder.
    static juce::File helpFolder();

    // A width x height box centred over `over`, kept inside `screenArea` less a
    // 12 pixel margin when the centred box would leave it.
    static juce::Rectangle<int> centredBounds(juce::Rectangle<int> over, int width, int height,
                                              juce::Rectangle<int> screenArea);

    // Opens a page, document or web address with the desktop's default
    // application (xdg-open, no shell in between).
    static bool openInBrowser(const juce::String& address);

    using Launcher = std::function<bool(const juce::String& address)>;
    // Replaces the browser start (tests); null restores xdg-open.
    static void setLauncher(Launcher launcher);

    // Builds the view showing `address`; null, with `whyNot` set, when it can't start.
    using WebViewFactory =
        std::function<std::unique_ptr<juce::Component>(const juce::String& address, juce::String& whyNot)>;
    // Replaces the web view (tests); null restores JUCE's. OMBRA_HELP_IN_BROWSER=1
    // sends every page to the system browser without asking the factory.
    static void setWebViewFactory(WebViewFactory factory);

private:
    HtmlHelpWindow(std::unique_ptr<juce::Component> view, const juce::String& address,
                   juce::Component* relativeTo, int width, int height, const juce::String& title);
    // The help window that is open, if any.
    static HtmlHelpWindow* openWindow();
    void goTo(const juce::String& newAddress, const juce::String& title);
    // Sizes the window and centres it over the top-level window holding `relativeTo`.
    void centreOver(juce::Component* relativeTo, int width, int height);

    // Held here, not by the window, so that the destructor can take it out whole.
    std::unique_ptr<juce::Component> view;
    juce::String address;
};
