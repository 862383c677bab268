/*
 * Runs the fixture import dialog from its log-in to its closing against a local fake library
 * server and checks what appears, what is sent and what is left behind. Most tests script the
 * host: the fields and callbacks set on it beforehand answer the log-in and act on the open
 * window, all inside the call to runFixtureImportDialog. Expectations about the window therefore
 * sit in the drive callback, and those about requests, boxes and released state follow the call.
 * One test leaves the host out and lets a timer answer the real modal loops.
 */
#include "ui/ImportWindowTestSupport.h"

#include "fixtures/FixtureImport.h"
#include "ui/ColourScheme.h"
#include "windows/PatchLibraryPanel.h"

// The import window itself: the log-in, the window's look and place, and the
// password kept out of every text.

namespace
{
using R = juce::Rectangle<int>;

// Every text the window shows: editors, buttons, labels, group titles, tree items.
juce::StringArray shownTexts(juce::Component& c)
{
    // Name and title are read for every component, whatever its type; the casts below add the text
    // that only certain types carry.
    juce::StringArray texts{c.getName(), c.getTitle()};
    if (auto* e = dynamic_cast<juce::TextEditor*>(&c))
        texts.add(e->getText());
    if (auto* b = dynamic_cast<juce::Button*>(&c))
        texts.add(b->getButtonText());
    if (auto* l = dynamic_cast<juce::Label*>(&c))
        texts.add(l->getText());
    if (auto* g = dynamic_cast<juce::GroupComponent*>(&c))
        texts.add(g->getText());
    // Tree items are not components, so the walk over the children at the end would miss them. A
    // tree without a root item has nothing to walk.
    if (auto* t = dynamic_cast<juce::TreeView*>(&c); t != nullptr && t->getRootItem() != nullptr)
    {
        // A std::function, as the lambda has to call itself by name; it captures itself by
        // reference and is used only within this block.
        std::function<void(juce::TreeViewItem*)> walk = [&](juce::TreeViewItem* item)
        {
            texts.add(item->getUniqueName());
            for (int i = 0; i < item->getNumSubItems(); ++i)
                walk(item->getSubItem(i));
        };
        walk(t->getRootItem());
    }
    // Children that are hidden are included too, so a text counts even when it is not visible at
    // the moment.
    for (auto* kid : c.getChildren())
        texts.addArray(shownTexts(*kid));
    return texts;
}
} // namespace

TEST_F(ImportWindowTest, AsksForTheLoginThenListsTheManufacturersInAWindowLaidOutLikeThePanel)
{
    // The host calls this after it has filled in both editors and before it returns the log-in
    // result. A failed ASSERT here leaves only the lambda; the import still runs on.
    host.inspectLogin = [](juce::AlertWindow& dialog)
    {
        EXPECT_EQ(dialog.getName(), "[Optional] Fixture Library Log-In");
        // The framework keeps the message behind the title, for screen readers.
        EXPECT_EQ(dialog.getDescription(),
                  "[Optional] Fixture Library Log-In. To access private fixtures, enter "
                  "your library login details.\nClick 'No thanks' to access the public "
                  "shared fixtures.");
        EXPECT_EQ(dialog.getNumButtons(), 2);
        auto* name = dialog.getTextEditor("Name");
        auto* password = dialog.getTextEditor("Password");
        ASSERT_NE(name, nullptr);
        ASSERT_NE(password, nullptr);
        // A password character of 0 means the editor shows its text as typed.
        EXPECT_EQ(name->getPasswordCharacter(), 0u);
        EXPECT_NE(password->getPasswordCharacter(), 0u); // typed characters are hidden
        juce::StringArray buttons;
        for (auto* c : dialog.getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*>(c))
                buttons.add(b->getButtonText());
        EXPECT_EQ(buttons, juce::StringArray({"Log In", "No thanks"}));
    };
    host.drive = [this](ImportWindow& window)
    {
        EXPECT_EQ(window.getName(), "Import Fixtures");
        EXPECT_EQ(window.getTitleBarHeight(), 20);
        EXPECT_EQ(window.getBackgroundColour(), darkerColour);
        EXPECT_EQ(window.getBounds().getWidth(), 500);
        EXPECT_EQ(window.getBounds().getHeight(), 600);
        EXPECT_TRUE(window.isResizable());
        EXPECT_FALSE(window.isUsingNativeTitleBar());
        EXPECT_NE(window.getCloseButton(), nullptr);
        EXPECT_NE(window.getMinimiseButton(), nullptr);
        EXPECT_NE(window.getMaximiseButton(), nullptr);
        EXPECT_TRUE(window.isShowing());
        // While the window is open the import counts as busy and keeps one hold on the database;
        // both must be gone once the dialog returns, as the end of the test checks.
        EXPECT_EQ(FixtureImport::isBusy(), true);
        EXPECT_EQ(db->getHoldCount(), 1);

        auto& panel = window.getPanel();
        EXPECT_EQ(panel.colour, mainColour);
        EXPECT_TRUE(panel.helpText->getText().startsWith("This is a realtime list of fixtures"));
        EXPECT_TRUE(panel.helpText->isReadOnly());
        EXPECT_TRUE(panel.helpText->isMultiLine());
        EXPECT_EQ(panel.linkButton->getButtonText(), "Visit the online fixture library...");
        EXPECT_EQ(panel.importButton->getButtonText(), "Import fixture...");
        EXPECT_FALSE(panel.importButton->isEnabled());
        EXPECT_EQ(panel.group->getText(), "");

        auto* root = panel.getRootItem();
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(panel.treeView->isRootItemVisible());
        EXPECT_EQ(root->getName(), "Online fixture database");
        EXPECT_TRUE(root->isOpen());
        EXPECT_EQ(childNames(root), juce::StringArray({"Acme", "Bright Beams"}));
        EXPECT_FALSE(manufacturer(window, 0)->isOpen());
        EXPECT_EQ(manufacturer(window, 1)->getOnlineId(), 7u);
        EXPECT_EQ(server.count("fd_fixtures.php"), 0); // fixtures only on demand

        // The help text takes the height its text needs; the rest hangs from it.
        const int w = panel.getWidth(), h = panel.getHeight();
        EXPECT_EQ(panel.getBounds(), window.getContentComponent()->getBounds());
        EXPECT_GT(h, 500);
        const auto help = panel.helpText->getBounds();
        // The height depends on the font and the wrapping, so it is taken out here and compared
        // with the text's own height next.
        EXPECT_EQ(help.withHeight(0), R(16, 16, w - 32, 0));
        EXPECT_EQ(help.getHeight(), panel.helpText->getTextHeight());
        EXPECT_GT(help.getHeight(), 60);
        const int t = help.getHeight();
        EXPECT_EQ(panel.linkButton->getBounds(), R(50, t + 16, w - 100, 24));
        EXPECT_EQ(panel.group->getBounds(), R(6, 0, w - 12, t + 52));
        // The tree starts 10 below the group's bottom edge (t + 52) and ends at (t + 62) + (h - t
        // - 117) = h - 55, which leaves 20 above the import button at h - 35.
        EXPECT_EQ(panel.treeView->getBounds(), R(10, t + 62, w - 20, h - t - 117));
        EXPECT_EQ(panel.importButton->getBounds(), R(10, h - 35, 130, 25));

        // Resized by its border, the panel lays itself out again.
        window.setSize(700, 500);
        const int h2 = panel.getHeight();
        EXPECT_EQ(panel.getWidth(), w + 200);
        EXPECT_EQ(h2, h - 100);
        EXPECT_EQ(panel.importButton->getBounds(), R(10, h2 - 35, 130, 25));
        // Wider, the help text takes fewer lines.
        const int t2 = panel.helpText->getHeight();
        EXPECT_EQ(t2, panel.helpText->getTextHeight());
        EXPECT_LT(t2, t);
        // The panel is now w + 200 wide, and less the 10 on either side that makes w + 180.
        EXPECT_EQ(panel.treeView->getBounds(), R(10, t2 + 62, w + 180, h2 - t2 - 117));

        // Painted: the panel's colour beside the import button, where no child draws.
        const auto picture = panel.createComponentSnapshot(panel.getLocalBounds());
        // The button covers x from 10 to 140 and the tree ends at h2 - 55, so the point (300, h2 -
        // 20) lies on bare panel.
        EXPECT_EQ(picture.getPixelAt(300, h2 - 20).getARGB(), mainColour.getARGB());

        // scripts/screenshot.sh --import-window: the window with a manufacturer open.
        const auto pictureFile = juce::SystemStats::getEnvironmentVariable("OMBRA_IMPORT_WINDOW_PICTURE", {});
        // Without the variable nothing is written. The block comes after the layout and request
        // checks because it resizes the window and opens a manufacturer.
        if (pictureFile.isNotEmpty())
        {
            window.setSize(500, 600);
            manufacturer(window, 0)->setOpen(true);
            click(window, child(manufacturer(window, 0), 0));
            juce::FileOutputStream out{juce::File(pictureFile)};
            // The stream opens an existing file at its end; going back to the start and truncating
            // there replaces an older picture instead of appending to it.
            out.setPosition(0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream(window.createComponentSnapshot(window.getLocalBounds()),
                                                      out);
        }

        // triggerClick only posts the click, so messages have to be pumped before the launcher set
        // in SetUp has recorded the address.
        panel.linkButton->triggerClick();
        pumpMessages(50);
        EXPECT_EQ(launched, juce::StringArray("http://127.0.0.1/"));
    };

    runFixtureImportDialog(host);

    // Shows that the drive callback ran; had no window opened, its expectations would have been
    // skipped without a failure.
    EXPECT_EQ(host.windowsRun, 1);
    EXPECT_EQ(prompts.count(), 0u);
    EXPECT_EQ(db->getHoldCount(), 0);
    EXPECT_FALSE(FixtureImport::isBusy());
}

TEST_F(ImportWindowTest, TheWindowIsCentredOnTheWindowHoldingTheButton)
{
    juce::Component patchWindow;
    juce::TextButton button("Get new fixtures...");
    patchWindow.addAndMakeVisible(button);
    patchWindow.setBounds(200, 150, 900, 700);
    button.setBounds(10, 10, 100, 20);
    patchWindow.addToDesktop(0);
    patchWindow.setVisible(true);

    // The expected centre is (200 + 450, 150 + 350) = (650, 500). The button's own centre on the
    // screen is (260, 170), so centring on the button itself would fail.
    host.drive = [](ImportWindow& window)
    { EXPECT_EQ(window.getBounds().getCentre(), R(200, 150, 900, 700).getCentre()); };
    runFixtureImportDialog(host, &button);
    EXPECT_EQ(host.windowsRun, 1);
}

// The patch window's own button, through the program's modal loops: the log-in is
// declined and the window, once open, is closed again by a timer that answers
// whichever loop runs.
TEST_F(ImportWindowTest, ThePatchWindowsButtonCentresTheWindowOnThePatchWindow)
{
    juce::Component patchWindow;
    TreeAndSlider panel;
    patchWindow.addAndMakeVisible(panel);
    patchWindow.setBounds(200, 150, 900, 700);
    panel.setBounds(0, 0, 400, 700);
    patchWindow.addToDesktop(0);
    patchWindow.setVisible(true);

    // Modal loops dispatch timer messages, so the callback still runs while buttonClicked is
    // blocked below.
    struct Answerer : juce::Timer
    {
        void timerCallback() override
        {
            // Null when nothing is modal; both casts then give null and the tick does nothing.
            auto* modal = juce::Component::getCurrentlyModalComponent();
            if (dynamic_cast<juce::AlertWindow*>(modal) != nullptr)
                logIns++;
            else if (auto* window = dynamic_cast<ImportWindow*>(modal))
                shown = window->getBounds();
            else
                return;
            // Ends the loop that is running with result 0, which declines the log-in and closes
            // the import window. The bounds are taken before this, while the window still exists.
            modal->exitModalState(0);
        }
        int logIns = 0;
        R shown;
    } answerer;
    answerer.startTimer(20);
    // Returns only after both modal loops have ended, so the timer must already be running.
    panel.buttonClicked(&panel.getFixturesButton());
    answerer.stopTimer();

    EXPECT_EQ(answerer.logIns, 1);
    // Still empty if the import window never became modal.
    EXPECT_FALSE(answerer.shown.isEmpty());
    EXPECT_EQ(answerer.shown.getCentre(), R(200, 150, 900, 700).getCentre());
}

TEST_F(ImportWindowTest, TheLoginIsSentTrimmedOrEmptyWhenDeclined)
{
    struct Case
    {
        const char* what;
        int result;
        const char* name;
        const char* password;
        const char* sentName;
        const char* sentPassword;
    };
    // Blanks are cut at the ends only: "  stage hand " is sent as "stage hand", with its inner
    // blank kept. When declined, typed text must not be sent either.
    const Case cases[] = {
        {"Log In with blanks around", 1, "  stage hand ", " pass word\t", "stage hand", "pass word"},
        {"No thanks (or Escape)", 0, "stagehand", "pw", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new server for each case, so its request list starts empty and holds exactly this
        // run's two requests.
        FakeFixtureServer list;
        list.listManufacturer(3, "Acme");
        list.listFixture(3, 42, "Spot 300");
        host.loginResult = c.result;
        host.name = c.name;
        host.password = c.password;
        host.drive = [this](ImportWindow& w) { manufacturer(w, 0)->setOpen(true); };
        runFixtureImportDialog(host);

        // The manufacturers, then the fixtures of the one opened, both with the log-in.
        const auto sent = list.requests();
        ASSERT_EQ(sent.size(), 2);
        EXPECT_TRUE(sent[0].startsWith("/fd_manufacturers2.php?"));
        EXPECT_TRUE(sent[1].startsWith("/fd_fixtures.php?ID=3&"));
        for (const auto& request : sent)
        {
            const auto query = LocalHttpServer::parseQuery(request);
            // A missing key would also read as an empty string, so the declined case would pass
            // the comparisons below without this check.
            EXPECT_TRUE(query.containsKey("n") && query.containsKey("p")) << request;
            EXPECT_EQ(query["n"], c.sentName);
            EXPECT_EQ(query["p"], c.sentPassword);
        }
    }
}

// The password goes to the server as "&p=" and nowhere else: not into the console,
// not into a box, not into the window.
TEST_F(ImportWindowTest, ThePasswordAppearsInNoLogBoxOrWindowText)
{
    // Has no character that a URL escapes, so a plain search also finds it inside a request
    // address.
    const juce::String secret = "s3cret-Pa55";
    struct Case
    {
        const char* what;
        std::function<void(FakeFixtureServer&)> breakIt;
    };
    const Case cases[] = {
        {"error page for the manufacturers",
         [](FakeFixtureServer& s) { s.failRequests("fd_manufacturers2.php"); }},
        {"HTTP error for the manufacturers",
         [](FakeFixtureServer& s) { s.rejectRequests("fd_manufacturers2.php"); }},
        {"HTTP error for the fixtures", [](FakeFixtureServer& s) { s.rejectRequests("fd_fixtures.php"); }},
        {"error page for the fixtures", [](FakeFixtureServer& s) { s.failRequests("fd_fixtures.php"); }},
        {"server gone", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Drops boxes and console text from earlier cases, so that each case is judged by its own
        // output.
        prompts.clear();
        takePendingConsoleText();
        FakeFixtureServer failing;
        failing.listManufacturer(3, "Acme");
        juce::String closedBase;
        {
            // This server lives just long enough to give its address; after the block nothing
            // answers there. The cases that break a request rely on the address then being that of
            // the failing server again.
            FakeFixtureServer gone;
            closedBase = OnlineFixtureDb::getUrlBase();
        }
        if (c.breakIt)
            c.breakIt(failing);
        else
            OnlineFixtureDb::setUrlBase(closedBase);

        juce::StringArray texts;
        host.loginResult = 1;
        host.name = "stagehand";
        host.password = secret;
        host.drive = [&](ImportWindow& window)
        {
            // With the manufacturers' request broken there may be no such item, and the lookup
            // gives null.
            if (auto* acme = manufacturer(window, 0))
                acme->setOpen(true);
            // Collected inside the callback, while the window exists, and after the opening, so
            // that texts caused by a failed fixture request are included.
            texts = shownTexts(window);
        };
        runFixtureImportDialog(host);

        // Each case must raise at least one box; otherwise the search for the password would have
        // no error text to look through.
        EXPECT_GE(prompts.count(), 1u);
        for (const auto& r : prompts.requests())
            texts.add(r.title + " " + r.text);
        texts.add(takePendingConsoleText());
        for (const auto& t : texts)
            EXPECT_FALSE(t.contains(secret)) << t;
        // Proves that the password was really in use, without which its absence elsewhere would
        // mean nothing. The case with the server gone has no request to look at.
        if (c.breakIt)
            EXPECT_TRUE(failing.requests()[0].contains("&p=" + secret)); // still sent
    }
}
