#include "ui/HtmlHelpWindow.h"

#include "base/AppPaths.h"
#include "base/RegularFile.h"
#include "base/SystemBrowser.h"
#include "base/TermMsg.h"
#include "ui/HelpWebView.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <dlfcn.h>

namespace
{
HtmlHelpWindow::Launcher& launcherSlot()
{
    static HtmlHelpWindow::Launcher launcher;
    return launcher;
}

HtmlHelpWindow::WebViewFactory& webViewFactorySlot()
{
    static HtmlHelpWindow::WebViewFactory factory;
    return factory;
}

bool launchSystemBrowser(const juce::String& address)
{
    return SystemBrowser::open(address);
}

// WebKitGTK and GTK cannot be unloaded from a running process: their start-up code
// registers types and threads that outlive a dlclose, and the next use crashes. Once
// loaded they stay for the life of the process, whoever closes them later (JUCE's web
// view opens and closes them too).
bool libraryLoads(const char* name)
{
    return dlopen(name, RTLD_LAZY | RTLD_NODELETE) != nullptr;
}

std::unique_ptr<juce::Component> makeJuceWebView(const juce::String& address, juce::String& whyNot)
{
    // The names JUCE's web view opens at run time; without them it stays blank.
    for (const char* library : {"libgtk-3.so", "libwebkit2gtk-4.0.so"})
        if (!libraryLoads(library))
        {
            whyNot = TRANS("the library $1 could not be loaded").replace("$1", library);
            return nullptr;
        }

    // Default options: the page is unloaded while the view is hidden.
    auto view = std::make_unique<HelpWebView>();
    // The view embeds the child's window once WebKitGTK runs there; a child that
    // failed (no display, refused to run) leaves the view blank and childless.
    if (view->getNumChildComponents() == 0)
    {
        whyNot = TRANS("its WebKitGTK process did not start");
        return nullptr;
    }
    view->goToURL(address);
    return view;
}
} // namespace

juce::String HtmlHelpWindow::addressFor(const juce::String& page, const juce::File& folder)
{
    juce::String address = page.contains("http") ? page : "File://" + folder.getFullPathName() + "/" + page;
    return address.replace(" ", "%20");
}

juce::File HtmlHelpWindow::helpFolder()
{
    return AppPaths::supportFolder().getChildFile("Help");
}

juce::Rectangle<int> HtmlHelpWindow::centredBounds(juce::Rectangle<int> over, int width, int height,
                                                   juce::Rectangle<int> screenArea)
{
    const auto centre = over.getCentre();
    const juce::Rectangle<int> box(centre.x - width / 2, centre.y - height / 2, width, height);
    if (screenArea.isEmpty())
        return box;
    return box.constrainedWithin(screenArea.reduced(12, 12));
}

HtmlHelpWindow* HtmlHelpWindow::show(juce::Component* relativeTo, const juce::String& page, int width,
                                     int height, const juce::String& title)
{
    const auto folder = helpFolder();
    const auto address = addressFor(page, folder);
    // A place inside the page ("Page.html#part") is not part of its file name.
    const auto file = folder.getChildFile(page.upToFirstOccurrenceOf("#", false, false));
    // A page that is there but no regular file (a fifo would hold whoever reads it)
    // is shown nowhere.
    if (!page.contains("http") && file.exists() && !RegularFile::isRegular(file))
    {
        TermMsg(
            TRANS("Error: [Help] The help page '$1' is not a file").replace("$1", file.getFullPathName()));
        return nullptr;
    }

    juce::String reason;
    if (juce::SystemStats::getEnvironmentVariable("OMBRA_HELP_IN_BROWSER", {}) == "1")
    {
        reason = TRANS("OMBRA_HELP_IN_BROWSER=1 is set");
    }
    else
    {
        const auto shownTitle = title.isNotEmpty() ? title : TRANS("Help");
        // Each window is a web view with a process of its own: a second request goes to
        // the window that is open instead of piling another one on top of it.
        if (auto* open = openWindow())
        {
            open->goTo(address, shownTitle);
            open->centreOver(relativeTo, width, height);
            open->toFront(true);
            return open;
        }
        auto& factory = webViewFactorySlot();
        if (auto view = factory ? factory(address, reason) : makeJuceWebView(address, reason))
            return new HtmlHelpWindow(std::move(view), address, relativeTo, width, height, shownTitle);
    }

    // The desktop's browser shows an error page of its own, if any, so a missing
    // page is reported here instead.
    if (!page.contains("http") && !file.existsAsFile())
    {
        TermMsg(TRANS("Error: [Help] The help page '$1' is missing").replace("$1", file.getFullPathName()));
        return nullptr;
    }
    TermMsg("[Help] " + TRANS("The help window can't show pages here ($1); opening $2 in the web browser")
                            .replace("$1", reason)
                            .replace("$2", address));
    openInBrowser(address); // a failure is reported by the launcher
    return nullptr;
}

HtmlHelpWindow::HtmlHelpWindow(std::unique_ptr<juce::Component> content, const juce::String& pageAddress,
                               juce::Component* relativeTo, int width, int height, const juce::String& title)
    : SnapWindow(snapHelpWindow, title), // restores a saved position of this title first
      view(std::move(content)), address(pageAddress)
{
    setContentNonOwned(view.get(), false);
    centreOver(relativeTo, width, height);
    setVisible(true);
    toFront(true);
}

void HtmlHelpWindow::centreOver(juce::Component* relativeTo, int width, int height)
{
    // The size first, through the snapping constrainer, then centred over the
    // asking window whatever position was restored or the operator gave it.
    if (auto* constrainer = getConstrainer())
        constrainer->setBoundsForComponent(this, getBounds().withSize(width, height), false, false, false,
                                           false);
    else
        setSize(width, height);

    auto* top = relativeTo != nullptr ? relativeTo->getTopLevelComponent() : nullptr;
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display =
        top != nullptr ? displays.getDisplayForRect(top->getScreenBounds()) : displays.getPrimaryDisplay();
    const auto screenArea = display != nullptr ? display->userArea : juce::Rectangle<int>();
    setBounds(centredBounds(top != nullptr ? top->getScreenBounds() : screenArea, width, height, screenArea));
    keepClearOfMainWindow(true);
}

HtmlHelpWindow::~HtmlHelpWindow()
{
    clearContentComponent(); // only takes the view out of the window
    if (auto* webView = dynamic_cast<HelpWebView*>(view.get()))
    {
        view.release();
        HelpWebView::retire(std::unique_ptr<HelpWebView>(webView));
    }
}

HtmlHelpWindow* HtmlHelpWindow::openWindow()
{
    for (auto* window : snapWindows)
        if (auto* help = dynamic_cast<HtmlHelpWindow*>(window))
            return help;
    return nullptr;
}

void HtmlHelpWindow::goTo(const juce::String& newAddress, const juce::String& title)
{
    address = newAddress;
    if (auto* webView = dynamic_cast<juce::WebBrowserComponent*>(view.get()))
        webView->goToURL(address);
    setName(title);
    if (isMinimised())
        setMinimised(false);
    setVisible(true);
}

void HtmlHelpWindow::closeButtonPressed()
{
    delete this;
}

bool HtmlHelpWindow::openInBrowser(const juce::String& address)
{
    return launcherSlot() ? launcherSlot()(address) : launchSystemBrowser(address);
}

void HtmlHelpWindow::setLauncher(Launcher launcher)
{
    launcherSlot() = std::move(launcher);
}

void HtmlHelpWindow::setWebViewFactory(WebViewFactory factory)
{
    webViewFactorySlot() = std::move(factory);
}
