/*
 * Checks how a help request is turned into an address, where the help window is placed, and
 * whether a page ends up in the window, in the browser or nowhere. The fixture replaces the
 * launcher and the web view factory with recorders, so a test reads `launched`, `viewAddresses`,
 * `snapWindows` and the pending console text to see which way a request went. Reading the console
 * text also takes it, so later checks see only what came after. The last two tests use no fakes:
 * they read the shipped pages and the program's own sources.
 */
#include "ui/HtmlHelpWindow.h"
#include "base/AppPaths.h"
#include "base/TermMsg.h"
#include "commandline/CliPanel.h"
#include "database/ShowFile.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "database/ThingModel.h"
#include "support/ScriptedPrompts.h"
#include "support/TestPaths.h"
#include "support/TestSupport.h"

#include "support/FifoWatch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>

namespace
{
// Restores an environment variable when the test ends.
class ScopedEnv
{
public:
    // Copies the old value straight away, because the buffer getenv points into may change with
    // the next setenv.
    explicit ScopedEnv(const char* name) : name(name)
    {
        const char* old = std::getenv(name);
        had = old != nullptr;
        if (had)
            oldValue = old;
    }
    // Puts back the exact earlier state: a variable that was not set is removed again instead of
    // being left as an empty string.
    ~ScopedEnv()
    {
        if (had)
            setenv(name, oldValue.toRawUTF8(), 1);
        else
            unsetenv(name);
    }
    void set(const juce::String& value) { setenv(name, value.toRawUTF8(), 1); }
    void unset() { unsetenv(name); }

private:
    // Only the pointer is kept, so the name must outlive this object; the fixture passes string
    // literals.
    const char* name;
    // Tells "not set" from "set to nothing", which both leave oldValue empty.
    bool had = false;
    juce::String oldValue;
};

// Points the support folder at a temp dir, records browser starts and stands in
// for the web view: a plain component per request, or none with `refusal` set.
class HtmlHelpWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // From here on the program and page() mean the same Help folder, so a test can create a
        // page and have show() find it.
        supportEnv.set(support.getFile().getFullPathName());
        // The environment the tests run in may have the switch set; without this, show() would
        // take the browser path where a test expects a window.
        inBrowserEnv.unset();
        // Both lambdas capture `this`, so TearDown has to take them out again before the fixture
        // is gone.
        HtmlHelpWindow::setLauncher(
            [this](const juce::String& a)
            {
                launched.add(a);
                return true;
            });
        HtmlHelpWindow::setWebViewFactory(
            [this](const juce::String& address, juce::String& whyNot) -> std::unique_ptr<juce::Component>
            {
                viewAddresses.add(address);
                // A null view plus a reason in whyNot is how a factory declines; show() then
                // quotes the reason in its console line.
                if (refusal.isNotEmpty())
                {
                    whyNot = refusal;
                    return nullptr;
                }
                return std::make_unique<juce::Component>("fake web view");
            });
        // Throws away text left by earlier tests, since several checks compare the console text as
        // a whole.
        takePendingConsoleText();
    }
    void TearDown() override
    {
        // Counts down so that the indices still to visit stay right when a deleted window drops
        // out of the list. Windows of other types are left alone.
        for (int i = snapWindows.size(); --i >= 0;)
            if (dynamic_cast<HtmlHelpWindow*>(snapWindows[i]) != nullptr)
                delete snapWindows[i];
        // Only after the windows are gone, and before `this` is destroyed, as the recorders write
        // into the fixture's members.
        HtmlHelpWindow::setWebViewFactory(nullptr);
        HtmlHelpWindow::setLauncher(nullptr);
    }

    // An empty name gives the Help folder itself, which the test of irregular files uses to create
    // it.
    juce::File page(const juce::String& name) const { return support.getFile().getChildFile("Help/" + name); }

    // Declared ahead of supportEnv, so on destruction the variable is restored first and the
    // folder goes after it.
    TempFolder support;
    ScopedEnv supportEnv{"OMBRA_SUPPORT_DIR"};
    ScopedEnv inBrowserEnv{"OMBRA_HELP_IN_BROWSER"};
    juce::StringArray launched, viewAddresses;
    // Empty makes the factory deliver a view; any other text makes it decline with that text.
    juce::String refusal;
};

// A window somewhere on the screen with the help button deep inside panels.
struct NestedCaller
{
    // Bounds are relative to the parent, so the button sits at 100 + 300 + 10 + 5 = 415 and 50 +
    // 200 + 10 + 5 = 265. Centring a 600 x 350 window over the button would give (130, 100), over
    // `top` it gives (200, 175), so a window placed by the wrong ancestor shows up in the checks.
    NestedCaller()
    {
        top.setBounds(100, 50, 800, 600);
        top.addAndMakeVisible(outer);
        outer.setBounds(300, 200, 400, 300);
        outer.addAndMakeVisible(inner);
        inner.setBounds(10, 10, 100, 100);
        inner.addAndMakeVisible(button);
        button.setBounds(5, 5, 30, 20);
    }
    // Parents come before their children, so each child is destroyed first and leaves a parent
    // that still exists.
    juce::Component top, outer, inner;
    juce::TextButton button{"?"};
};
} // namespace

// A bare page name is joined to the folder, while a name holding "http" is taken as an address of
// its own, even with the word in the middle as in the last case. Blanks are escaped either way.
TEST(HtmlHelpWindow, Addresses)
{
    // The folder has a blank too, so escaping only the page name would fail the first case.
    const juce::File folder("/tmp/sup port/Help");
    struct Case
    {
        const char* page;
        const char* address;
    };
    const Case cases[] = {
        {"ClHelp.html", "File:///tmp/sup%20port/Help/ClHelp.html"},
        {"My Page.html", "File:///tmp/sup%20port/Help/My%20Page.html"},
        {"https://example.org/a b.html", "https://example.org/a%20b.html"},
        {"see http here", "see%20http%20here"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlHelpWindow::addressFor(c.page, folder), c.address) << c.page;
}

// Covers the arithmetic alone, with no window: centre of `over` less half the size, then kept 12
// pixels inside `area`.
TEST(HtmlHelpWindow, CentredBounds)
{
    const juce::Rectangle<int> screen(0, 0, 1920, 1080);
    struct Case
    {
        const char* what;
        // An empty `area` switches the limits off: over (0, 0, 100, 100) the centre (50, 50) less
        // (300, 175) stays at (-250, -125), while the same request on a known screen is moved to
        // (12, 12).
        juce::Rectangle<int> over, area, expected;
    };
    const Case cases[] = {
        // Centre (500, 350) less half of 600 x 350.
        {"inside the screen", {100, 50, 800, 600}, screen, {200, 175, 600, 350}},
        // Centre (1900, 950) would put the box past the bottom-right; it stops 12 px
        // inside: 1920 - 12 - 600 = 1308, 1080 - 12 - 350 = 718.
        {"near the bottom-right corner", {1800, 900, 200, 100}, screen, {1308, 718, 600, 350}},
        {"near the top-left corner", {0, 0, 100, 100}, screen, {12, 12, 600, 350}},
        // Centre (2200, 250) gives x 1900, left of the second screen's 1920 + 12.
        {"on a second screen", {2000, 100, 400, 300}, {1920, 0, 1280, 1024}, {1932, 75, 600, 350}},
        {"no screen known", {0, 0, 100, 100}, {}, {-250, -125, 600, 350}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlHelpWindow::centredBounds(c.over, 600, 350, c.area), c.expected) << c.what;
}

// Goes from a button click's arguments to the stored place, which needs a real open show because
// that is where the place is written.
TEST_F(HtmlHelpWindowTest, OpensCentredOverTheTopLevelWindowAndStoresItsPosition)
{
    // Window places are kept in the open show.
    ScriptedPrompts prompts;
    const auto show = support.getFile().getChildFile("Help.omb");
    const auto library = support.getFile().getChildFile("Fixtures.omb");
    ASSERT_TRUE(ShowSchema::createNewShow(show));
    ASSERT_TRUE(ShowSchema::createNewShow(library)); // any database attaches as the library
    ASSERT_EQ(ShowFile::openShow(show, library).status, ShowFile::OpenResult::Status::opened);
    ThingModel().setStringThing("HelpPos", "10 10 300 200"); // a saved place; centring wins

    NestedCaller caller;
    // The page file was never created: with a web view the window opens all the same, while the
    // browser path reports a missing page as an error.
    auto* window = HtmlHelpWindow::show(&caller.button, "My Page.html", 600, 350, "Help");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getName(), "Help");
    EXPECT_EQ(window->getWindowType(), snapHelpWindow);
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(200, 175, 600, 350));
    EXPECT_TRUE(window->isVisible());
    ASSERT_NE(window->getContentComponent(), nullptr);
    EXPECT_EQ(window->getContentComponent()->getName(), "fake web view");
    // page() is used here only to build the expected text with the blank already escaped, which
    // fits as long as the temp folder's own path needs no escaping.
    EXPECT_EQ(viewAddresses, juce::StringArray("File://" + page("My%20Page.html").getFullPathName()));
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_TRUE(takePendingConsoleText().isEmpty());

    // Overwrites the "10 10 300 200" stored above, so the value read back can only come from this
    // window. Only the first four numbers are compared.
    window->savePositionIfChanged();
    const auto saved = ThingModel().getStringThing("HelpPos", {});
    EXPECT_TRUE(saved.startsWith("200 175 600 350")) << saved;
    // Undone in reverse: the window first, then the show that holds its place, then the database
    // instance.
    delete window;
    ShowFile::closeShow();
    TalvoDatabase::deleteInstance();
}

// One help window: a request while it is open sends it to the page asked for,
// centred again over the window that asked (wherever the operator moved it), in
// front; once it is closed, the next request opens a new one.
TEST_F(HtmlHelpWindowTest, ARequestWhileTheWindowIsOpenSendsItToThePageInFront)
{
    NestedCaller caller; // top-level window at (100, 50, 800, 600)
    // A second caller in another top-level window, so the expected place changes with who asks.
    juce::Component otherTop;
    otherTop.setBounds(1000, 300, 400, 500);
    juce::TextButton otherButton{"?"};
    otherTop.addAndMakeVisible(otherButton);
    otherButton.setBounds(10, 10, 30, 20);

    // Counts are compared with this start value, so windows already in the list don't matter.
    const int before = snapWindows.size();
    auto* first = HtmlHelpWindow::show(&caller.button, "CliHelp.html");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getName(), "Help"); // the default title
    // Another window over it.
    juce::DocumentWindow other("Other", juce::Colours::grey, 0);
    other.setBounds(0, 0, 700, 500);
    other.setVisible(true);
    // Puts another window in front first; otherwise the check for the front window would pass
    // without show() doing anything. The desktop keeps its frontmost component last.
    other.toFront(false);
    auto& desktop = juce::Desktop::getInstance();
    ASSERT_EQ(desktop.getComponent(desktop.getNumComponents() - 1), &other);

    const struct
    {
        const char* page;
        const char* title;
        // The component passed as caller; its top-level window, not the component, decides
        // `placed`.
        juce::Component* asking;
        juce::Rectangle<int> placed; // 600 x 350 centred over the asking top-level window
    } requests[] = {
        // Centre (1200, 550).
        {"ScHelp.html", "Help", &otherButton, {900, 375, 600, 350}},
        // Centre (500, 350).
        {"ClHelp.html", "Hilfe", &caller.button, {200, 175, 600, 350}},
    };
    for (const auto& r : requests)
    {
        SCOPED_TRACE(r.page);
        // Place, size and order are spoilt before each request, so the values checked below must
        // have been set by show() itself.
        first->setBounds(40, 30, 500, 300); // where the operator moved it
        other.toFront(false);
        auto* again = HtmlHelpWindow::show(r.asking, r.page, 600, 350, r.title);
        EXPECT_EQ(again, first);
        EXPECT_EQ(snapWindows.size(), before + 1);
        EXPECT_EQ(first->getAddress(), "File://" + page(r.page).getFullPathName());
        EXPECT_EQ(first->getName(), r.title);
        EXPECT_EQ(first->getBounds(), r.placed);
        EXPECT_EQ(desktop.getComponent(desktop.getNumComponents() - 1), first);
    }
    // The factory ran for the first request only; the two later ones reused its component.
    EXPECT_EQ(viewAddresses.size(), 1) << "one view, sent from page to page";

    // The window leaves the list here, and `first` is not used after this line.
    first->closeButtonPressed();
    EXPECT_EQ(snapWindows.size(), before);
    auto* next = HtmlHelpWindow::show(&caller.button, "DevHelp.html");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(snapWindows.size(), before + 1);
    EXPECT_EQ(next->getAddress(), "File://" + page("DevHelp.html").getFullPathName());
    // A new window needs a new view, so the factory is asked a second time.
    EXPECT_EQ(viewAddresses.size(), 2);
}

TEST_F(HtmlHelpWindowTest, WithoutAWebViewThePageGoesToTheBrowserAndTheConsoleSaysWhy)
{
    // The page has to exist, or show() would stop at the missing page error and never reach the
    // browser.
    ASSERT_TRUE(page("CliHelp.html").create());
    const auto address = "File://" + page("CliHelp.html").getFullPathName();
    struct Case
    {
        // "0" counts like unset: the web view is still asked, as the last case shows.
        const char* switchValue; // OMBRA_HELP_IN_BROWSER, null: unset
        const char* refusal;     // the web view's answer
        const char* reason;      // in the console line
        // With the switch at 1 the factory must not be called at all, so viewAddresses stays
        // empty.
        bool webViewAsked;
    };
    const Case cases[] = {
        {"1", "", "OMBRA_HELP_IN_BROWSER=1 is set", false},
        {nullptr, "its WebKitGTK process did not start", "its WebKitGTK process did not start", true},
        {"0", "the library libwebkit2gtk-4.0.so could not be loaded",
         "the library libwebkit2gtk-4.0.so could not be loaded", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reason);
        if (c.switchValue != nullptr)
            inBrowserEnv.set(c.switchValue);
        else
            inBrowserEnv.unset();
        // In the first case this is empty, so a factory called by mistake would deliver a view and
        // show() would return a window instead of null.
        refusal = c.refusal;
        launched.clear();
        viewAddresses.clear();
        const int before = snapWindows.size();

        NestedCaller caller;
        EXPECT_EQ(HtmlHelpWindow::show(&caller.button, "CliHelp.html", 600, 350, "Help"), nullptr);
        EXPECT_EQ(snapWindows.size(), before);
        EXPECT_EQ(viewAddresses.size(), c.webViewAsked ? 1 : 0);
        EXPECT_EQ(launched, juce::StringArray(address));
        // The complete line is compared, closing newline included, so a second message would fail
        // as well. Taking the text also leaves the next case an empty console.
        EXPECT_EQ(takePendingConsoleText(), juce::String("[Help] The help window can't show pages here (") +
                                                c.reason + "); opening " + address + " in the web browser\n");
    }
}

// The page is looked for before the launcher is called, so even with the browser switch on nothing
// is started.
TEST_F(HtmlHelpWindowTest, MissingPageIsAConsoleErrorAndNoBrowser)
{
    inBrowserEnv.set("1");
    juce::Component button;
    EXPECT_EQ(HtmlHelpWindow::show(&button, "ClHelp.html", 600, 350, "Help"), nullptr);
    EXPECT_TRUE(launched.isEmpty());
    const auto console = takePendingConsoleText();
    EXPECT_TRUE(console.startsWith("Error: [Help]")) << console;
    // The message names the full path, which tells the user where the page was expected.
    EXPECT_TRUE(console.contains(support.getFile().getChildFile("Help/ClHelp.html").getFullPathName()));
}

// A page that is there but is no regular file (a fifo would hold the web view's or
// the browser's reader for good, a device would feed it without end) is shown
// nowhere: the console says so, and no window or browser opens.
TEST_F(HtmlHelpWindowTest, APageThatIsNoRegularFileOpensNothing)
{
    const struct
    {
        const char* what;
        bool inBrowser;
        const char* kind; // "fifo", "device" or "folder"
    } cases[] = {
        {"a fifo, web view", false, "fifo"},     {"a fifo, browser", true, "fifo"},
        {"a device, web view", false, "device"}, {"a device, browser", true, "device"},
        {"a folder, web view", false, "folder"},
    };
    // The fifo, the link and the folder below are made inside this folder, so it must be there
    // first.
    ASSERT_TRUE(page("").createDirectory());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto file = page("ClHelp.html");
        // Each case puts something else under the same name, so the name has to be free.
        file.deleteRecursively();
        const juce::String kind(c.kind);
        // Declared outside the branches so that the watch lives through show() and can be asked
        // afterwards.
        std::unique_ptr<FifoWatch> fifo;
        // The device is a symbolic link to /dev/zero, so the file check has to look at what the
        // link leads to. Removing the file later removes the link, not the device.
        if (kind == "fifo")
            fifo = std::make_unique<FifoWatch>(file);
        else if (kind == "device")
            ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(file, true));
        else
            ASSERT_TRUE(file.createDirectory());
        if (c.inBrowser)
            inBrowserEnv.set("1");
        else
            inBrowserEnv.unset();
        launched.clear();
        viewAddresses.clear();

        juce::Component button;
        EXPECT_EQ(HtmlHelpWindow::show(&button, "ClHelp.html", 600, 350, "Help"), nullptr);
        EXPECT_TRUE(launched.isEmpty());
        // Checked for both paths: the type is examined before either the factory or the launcher
        // gets the address.
        EXPECT_TRUE(viewAddresses.isEmpty());
        const auto console = takePendingConsoleText();
        EXPECT_TRUE(
            console.startsWith("Error: [Help] The help page '" + file.getFullPathName() + "' is not a file"))
            << console;
        // Opening the fifo just to examine it would already count as a reader, so the decision
        // must come from the file's type alone.
        if (fifo != nullptr)
            EXPECT_FALSE(fifo->openedForReading);
        // The watch ends before the fifo it watches is removed.
        fifo.reset();
        file.deleteRecursively();
    }
}

TEST_F(HtmlHelpWindowTest, ExistingPageOpensEveryTime)
{
    inBrowserEnv.set("1");
    const auto file = page("My Page.html");
    ASSERT_TRUE(file.create());
    // No caller is needed on this path, since there is no window to centre.
    EXPECT_EQ(HtmlHelpWindow::show(nullptr, "My Page.html"), nullptr);
    EXPECT_EQ(HtmlHelpWindow::show(nullptr, "My Page.html"), nullptr);
    // An ASSERT, because the next line indexes into the list.
    ASSERT_EQ(launched.size(), 2);
    EXPECT_EQ(launched[0], "File://" + file.getFullPathName().replace(" ", "%20"));
    const auto console = takePendingConsoleText();
    EXPECT_FALSE(console.contains("Error")) << console;
    // Without trimEnd the closing newline would yield an empty third line and the count would be
    // off.
    EXPECT_EQ(juce::StringArray::fromLines(console.trimEnd()).size(), 2) << "one line per request";

    // A web address is not looked up in the Help folder; it goes to the launcher unchanged, as the
    // third entry.
    EXPECT_EQ(HtmlHelpWindow::show(nullptr, "http://127.0.0.1/x.html"), nullptr);
    EXPECT_EQ(launched[2], "http://127.0.0.1/x.html");
}

// A name with a place inside the page opens that page in the browser, anchor and all.
TEST_F(HtmlHelpWindowTest, AnchoredPageOpensInTheBrowser)
{
    inBrowserEnv.set("1");
    // Only "Page.html" is created, so show() finds the page only if it drops "#part" before
    // looking on disk. The address still has to carry the anchor, with its "#" unescaped.
    ASSERT_TRUE(page("Page.html").create());
    EXPECT_EQ(HtmlHelpWindow::show(nullptr, "Page.html#part"), nullptr);
    EXPECT_EQ(launched, juce::StringArray("File://" + page("Page.html").getFullPathName() + "#part"));
    const auto console = takePendingConsoleText();
    EXPECT_FALSE(console.contains("Error")) << console;
}

TEST_F(HtmlHelpWindowTest, ConsoleHelpButtonOpensTheConsolePage)
{
    // The panel requires a listener; the request to reset the layout plays no part here.
    struct NoLayout : CliPanel::Listener
    {
        void resetWindowLayoutRequested() override {}
    } listener;
    juce::Component top;
    top.setBounds(0, 0, 900, 500);
    CliPanel panel(listener);
    top.addAndMakeVisible(panel);
    panel.setBounds(top.getLocalBounds());

    ASSERT_TRUE(panel.helpButton.isEnabled());
    // triggerClick only posts a message, so the window does not exist until the message loop below
    // has run.
    panel.helpButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_EQ(viewAddresses, juce::StringArray("File://" + page("CliHelp.html").getFullPathName()));
    // A new window is appended, so the last entry is the one just opened; TearDown deletes it.
    auto* window = dynamic_cast<HtmlHelpWindow*>(snapWindows.getLast());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getName(), "Help");
    // Centre of the 900 x 500 top component is (450, 250); less (300, 175) that is (150, 75).
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(150, 75, 600, 350));
}

// Every shipped page is there, and its links lead to shipped pages only: no
// outside resources, nothing broken.
TEST(HtmlHelpWindow, ShippedPagesLinkOnlyToEachOther)
{
    const auto help = AppPaths::shippedDataFolder().getChildFile("Help");
    // Named one by one, because the loop below would pass without a single check if the folder
    // were empty.
    for (const char* name : {"CliHelp.html", "DmxOutputHelp.html", "ColourPickerHelp.html",
                             "TriggerHelp.html", "LibraryHelp.html"})
        EXPECT_TRUE(help.getChildFile(name).existsAsFile()) << name;

    for (const auto& entry : juce::RangedDirectoryIterator(help, false, "*.html"))
    {
        const auto text = entry.getFile().loadFileAsString();
        const auto name = entry.getFile().getFileName();
        EXPECT_TRUE(text.contains("<title>")) << name;
        for (const char* attribute : {"href=\"", "src=\""})
            for (int at = text.indexOf(attribute); at >= 0; at = text.indexOf(at + 1, attribute))
            {
                // For href="ClHelp.html" the attribute is 6 characters long, so the target starts
                // at at + 6 and ends before the next quote.
                const auto start = at + (int)std::strlen(attribute);
                const auto target = text.substring(start, text.indexOfChar(start, '"'));
                // A colon marks a scheme such as https: or mailto:. The whole target is then taken
                // as a file name, so an empty link or one with an anchor fails the next check.
                EXPECT_FALSE(target.contains(":")) << name << " -> " << target;
                EXPECT_TRUE(help.getChildFile(target).existsAsFile()) << name << " -> " << target;
            }
    }
}

// Every page a help button of the program opens is one of the shipped pages.
TEST(HtmlHelpWindow, EveryPageTheProgramOpensIsShipped)
{
    const auto help = AppPaths::shippedDataFolder().getChildFile("Help");
    const auto sources = juce::File(TestPaths::sourceFolder).getChildFile("source");
    ASSERT_TRUE(sources.isDirectory());
    // [^;] keeps a match within one statement but lets it cross line breaks. Group 1 is the page
    // without its anchor: "ScHelp.html#cues" gives "ScHelp.html". Only names written literally in
    // the call are found.
    const std::regex call(R"re(HtmlHelpWindow::show\([^;]*?"([^"]+\.html)(#[^"]*)?")re");
    juce::StringArray opened;
    for (const auto& entry : juce::RangedDirectoryIterator(sources, true, "*.cpp"))
    {
        // Kept in a variable because the regex iterator points into this string while it runs.
        const auto text = entry.getFile().loadFileAsString().toStdString();
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
        {
            const juce::String name((*it)[1].str());
            // Repeated pages are added again, so the size below counts calls, not different pages.
            opened.add(name);
            EXPECT_TRUE(help.getChildFile(name).existsAsFile())
                << entry.getFile().getFileName() << " opens " << name;
        }
    }
    // The console, cuelist, device browser, remote control, programmer and show control pages at least.
    EXPECT_GE(opened.size(), 6) << opened.joinIntoString(" ");
    // If the pattern stopped matching the calls, the loop above would check nothing; these names
    // make that visible.
    for (const char* name :
         {"ClHelp.html", "DevHelp.html", "RemoteControlHelp.html", "ProgHelp.html", "ScHelp.html"})
        EXPECT_TRUE(opened.contains(name)) << name;
}
