#include "ui/ImportWindow.h"
#include "base/TermMsg.h"
#include "fixtures/FakeFixtureServer.h"
#include "fixtures/FixtureImport.h"
#include "fixtures/FixtureLibraryTestSupport.h"
#include "ui/ColourScheme.h"
#include "ui/FixtureImportDialog.h"
#include "ui/HtmlHelpWindow.h"
#include "ui/ImportPanel.h"
#include "ui/ImportTreeItem.h"
#include "windows/PatchLibraryPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using R = juce::Rectangle<int>;

// Answers the log-in dialog and drives the window where the program runs their modal
// loops.
class ScriptedImportHost : public FixtureImportDialogHost
{
public:
    int loginResult = 0;
    juce::String name, password;
    std::function<void(juce::AlertWindow&)> inspectLogin;
    std::function<void(ImportWindow&)> drive;
    int windowsRun = 0;

    int runLoginDialog(juce::AlertWindow& dialog) override
    {
        if (auto* e = dialog.getTextEditor("Name"))
            e->setText(name);
        if (auto* e = dialog.getTextEditor("Password"))
            e->setText(password);
        if (inspectLogin)
            inspectLogin(dialog);
        return loginResult;
    }
    void runImportWindow(ImportWindow& window) override
    {
        ++windowsRun;
        pumpMessages(100); // mapped and painted, as when its modal loop starts
        if (drive)
            drive(window);
    }
};

std::vector<FakeFixtureServer::Mode> spotModes()
{
    FakeFixtureServer::Channel dim{1, "Dimmer", 7, 0, 0, 255};
    FakeFixtureServer::Channel gobo{
        2, "Gobo", 3, 0, 0, 0, {{0, 0, 9, "Open"}, {0, 10, 19, "Star"}, {1, 20, 255, "Spin"}}};
    return {{501, "Basic", {dim}}, {502, "Gobo", {dim, gobo}}};
}

ImportTreeItem* child(juce::TreeViewItem* parent, int index)
{
    return dynamic_cast<ImportTreeItem*>(parent->getSubItem(index));
}

juce::StringArray childNames(juce::TreeViewItem* parent)
{
    juce::StringArray names;
    for (int i = 0; i < parent->getNumSubItems(); ++i)
        names.add(child(parent, i)->getName());
    return names;
}

// Every text the window shows: editors, buttons, labels, group titles, tree items.
juce::StringArray shownTexts(juce::Component& c)
{
    juce::StringArray texts{c.getName(), c.getTitle()};
    if (auto* e = dynamic_cast<juce::TextEditor*>(&c))
        texts.add(e->getText());
    if (auto* b = dynamic_cast<juce::Button*>(&c))
        texts.add(b->getButtonText());
    if (auto* l = dynamic_cast<juce::Label*>(&c))
        texts.add(l->getText());
    if (auto* g = dynamic_cast<juce::GroupComponent*>(&c))
        texts.add(g->getText());
    if (auto* t = dynamic_cast<juce::TreeView*>(&c); t != nullptr && t->getRootItem() != nullptr)
    {
        std::function<void(juce::TreeViewItem*)> walk = [&](juce::TreeViewItem* item)
        {
            texts.add(item->getUniqueName());
            for (int i = 0; i < item->getNumSubItems(); ++i)
                walk(item->getSubItem(i));
        };
        walk(t->getRootItem());
    }
    for (auto* kid : c.getChildren())
        texts.addArray(shownTexts(*kid));
    return texts;
}

class ImportWindowTest : public FixtureLibraryTest
{
protected:
    void SetUp() override
    {
        FixtureLibraryTest::SetUp();
        server.listManufacturer(3, "Acme");
        server.listManufacturer(7, "Bright Beams");
        server.listFixture(3, 42, "Spot 300");
        server.listFixture(3, 43, "Wash 100");
        server.addFixture("Acme", "Spot 300", 42, spotModes());
        server.addFixture("Acme", "Wash 100", 43, {{601, "3ch", {{1, "Red", 2, 1, 0, -1}}}});
        takePendingConsoleText();
        HtmlHelpWindow::setLauncher(
            [this](const juce::String& address)
            {
                launched.add(address);
                return true;
            });
    }
    void TearDown() override
    {
        HtmlHelpWindow::setLauncher(nullptr);
        FixtureLibraryTest::TearDown();
    }

    // A left click on the middle of an item's row, through the window's peer as the
    // window system delivers it.
    void click(ImportWindow& window, juce::TreeViewItem* item)
    {
        pumpMessages(30); // the tree lays out its rows asynchronously
        auto& tree = *window.getPanel().treeView;
        // The item's own row: its position spans its open sub-items too.
        const auto inTree =
            item->getItemPosition(true).withHeight(item->getItemHeight()).getCentre().toFloat();
        const auto inWindow = window.getLocalPoint(&tree, inTree);
        auto* peer = window.getPeer();
        ASSERT_NE(peer, nullptr);
        const auto source = juce::MouseInputSource::InputSourceType::mouse;
        clickTime += 1000; // never a double click
        peer->handleMouseEvent(source, inWindow, juce::ModifierKeys::leftButtonModifier,
                               juce::MouseInputSource::defaultPressure, 0.0f, clickTime);
        peer->handleMouseEvent(source, inWindow, juce::ModifierKeys(),
                               juce::MouseInputSource::defaultPressure, 0.0f, clickTime + 50);
    }

    ImportTreeItem* manufacturer(ImportWindow& w, int index)
    {
        return child(w.getPanel().getRootItem(), index);
    }

    FakeFixtureServer server;
    ScriptedImportHost host;
    juce::StringArray launched;
    juce::int64 clickTime = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F(ImportWindowTest, AsksForTheLoginThenListsTheManufacturersInAWindowLaidOutLikeThePanel)
{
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
        EXPECT_EQ(help.withHeight(0), R(16, 16, w - 32, 0));
        EXPECT_EQ(help.getHeight(), panel.helpText->getTextHeight());
        EXPECT_GT(help.getHeight(), 60);
        const int t = help.getHeight();
        EXPECT_EQ(panel.linkButton->getBounds(), R(50, t + 16, w - 100, 24));
        EXPECT_EQ(panel.group->getBounds(), R(6, 0, w - 12, t + 52));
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
        EXPECT_EQ(panel.treeView->getBounds(), R(10, t2 + 62, w + 180, h2 - t2 - 117));

        // Painted: the panel's colour beside the import button, where no child draws.
        const auto picture = panel.createComponentSnapshot(panel.getLocalBounds());
        EXPECT_EQ(picture.getPixelAt(300, h2 - 20).getARGB(), mainColour.getARGB());

        // scripts/screenshot.sh --import-window: the window with a manufacturer open.
        const auto pictureFile = juce::SystemStats::getEnvironmentVariable("OMBRA_IMPORT_WINDOW_PICTURE", {});
        if (pictureFile.isNotEmpty())
        {
            window.setSize(500, 600);
            manufacturer(window, 0)->setOpen(true);
            click(window, child(manufacturer(window, 0), 0));
            juce::FileOutputStream out{juce::File(pictureFile)};
            out.setPosition(0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream(window.createComponentSnapshot(window.getLocalBounds()),
                                                      out);
        }

        panel.linkButton->triggerClick();
        pumpMessages(50);
        EXPECT_EQ(launched, juce::StringArray("http://127.0.0.1/"));
    };

    runFixtureImportDialog(host);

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

    struct Answerer : juce::Timer
    {
        void timerCallback() override
        {
            auto* modal = juce::Component::getCurrentlyModalComponent();
            if (dynamic_cast<juce::AlertWindow*>(modal) != nullptr)
                logIns++;
            else if (auto* window = dynamic_cast<ImportWindow*>(modal))
                shown = window->getBounds();
            else
                return;
            modal->exitModalState(0);
        }
        int logIns = 0;
        R shown;
    } answerer;
    answerer.startTimer(20);
    panel.buttonClicked(&panel.getFixturesButton());
    answerer.stopTimer();

    EXPECT_EQ(answerer.logIns, 1);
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
    const Case cases[] = {
        {"Log In with blanks around", 1, "  stage hand ", " pass word\t", "stage hand", "pass word"},
        {"No thanks (or Escape)", 0, "stagehand", "pw", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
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
            EXPECT_TRUE(query.containsKey("n") && query.containsKey("p")) << request;
            EXPECT_EQ(query["n"], c.sentName);
            EXPECT_EQ(query["p"], c.sentPassword);
        }
    }
}

TEST_F(ImportWindowTest, AManufacturerFetchesItsFixturesOnceAndAClickOnAFixtureEnablesTheImport)
{
    host.drive = [this](ImportWindow& window)
    {
        auto& panel = window.getPanel();
        auto* acme = manufacturer(window, 0);
        acme->setOpen(true);
        EXPECT_EQ(childNames(acme), juce::StringArray({"Spot 300", "Wash 100"}));
        EXPECT_EQ(child(acme, 1)->getOnlineId(), 43u);
        EXPECT_FALSE(child(acme, 0)->mightContainSubItems());
        EXPECT_EQ(server.count("fd_fixtures.php?ID=3"), 1);
        acme->setOpen(false);
        acme->setOpen(true);
        EXPECT_EQ(server.count("fd_fixtures.php"), 1);
        EXPECT_EQ(acme->getNumSubItems(), 2);

        // A manufacturer without fixtures opens empty, without a message.
        manufacturer(window, 1)->setOpen(true);
        EXPECT_EQ(manufacturer(window, 1)->getNumSubItems(), 0);
        EXPECT_EQ(prompts.count(), 0u);

        struct Step
        {
            juce::TreeViewItem* item;
            ImportTreeItem* selected;
        };
        const Step steps[] = {
            {child(acme, 1), child(acme, 1)}, {acme, nullptr},
            {child(acme, 0), child(acme, 0)}, {panel.getRootItem(), nullptr},
            {child(acme, 1), child(acme, 1)}, {child(acme, 0), child(acme, 0)},
        };
        for (const auto& s : steps)
        {
            SCOPED_TRACE(s.item->getUniqueName());
            click(window, s.item);
            EXPECT_EQ(panel.getSelectedFixture(), s.selected);
            EXPECT_EQ(panel.importButton->isEnabled(), s.selected != nullptr);
            EXPECT_TRUE(s.item->isSelected());
        }
    };
    runFixtureImportDialog(host);
    EXPECT_EQ(host.windowsRun, 1);
}

TEST_F(ImportWindowTest, AFailedFixtureListShowsTheErrorAndOpeningAgainRetries)
{
    server.failRequests("fd_fixtures.php");
    host.drive = [this](ImportWindow& window)
    {
        auto* acme = manufacturer(window, 0);
        acme->setOpen(true);
        ASSERT_EQ(prompts.count(), 1u);
        EXPECT_EQ(prompts.requests()[0].title, "Error");
        EXPECT_EQ(prompts.requests()[0].text, "Failed contacting 127.0.0.1, please check you have a working "
                                              "internet connection and try again.");
        EXPECT_EQ(prompts.requests()[0].icon, PromptRequest::Icon::none);
        EXPECT_EQ(acme->getNumSubItems(), 0);
        EXPECT_FALSE(acme->haveFetchedChildren());

        server.clearFailures();
        acme->setOpen(false);
        acme->setOpen(true);
        EXPECT_EQ(childNames(acme), juce::StringArray({"Spot 300", "Wash 100"}));
        EXPECT_EQ(server.count("fd_fixtures.php"), 2);
        EXPECT_EQ(prompts.count(), 1u);
    };
    runFixtureImportDialog(host);
}

TEST_F(ImportWindowTest, AFailedManufacturerListShowsTheErrorAndClosesTheWindowUnused)
{
    server.failRequests("fd_manufacturers2.php");
    LibraryObserver seen(db);
    runFixtureImportDialog(host);

    EXPECT_EQ(host.windowsRun, 0);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "Error");
    EXPECT_TRUE(prompts.requests()[0].text.startsWith("Failed contacting 127.0.0.1"));
    // The hold is gone: the next change reaches the observers at once.
    EXPECT_EQ(db->getHoldCount(), 0);
    EXPECT_FALSE(FixtureImport::isBusy());
    db->notifyObs("FdManufacturers", 1, dbChangeComplete);
    EXPECT_EQ(seen.get().size(), 1u);
}

TEST_F(ImportWindowTest, ImportingAsksFirstWritesTheLibraryAndTellsObserversOnceWhenTheWindowCloses)
{
    LibraryObserver seen(db);
    host.drive = [&](ImportWindow& window)
    {
        auto& panel = window.getPanel();
        auto* acme = manufacturer(window, 0);
        acme->setOpen(true);

        // Nothing selected: the button does nothing.
        panel.buttonClicked(panel.importButton);
        EXPECT_EQ(prompts.count(), 0u);

        // "No": nothing is imported.
        click(window, child(acme, 1));
        prompts.queueAnswer(1);
        panel.importButton->triggerClick();
        pumpMessages(50);
        ASSERT_EQ(prompts.count(), 1u);
        const auto asked = prompts.requests()[0];
        EXPECT_EQ(asked.title, "Import single fixture");
        EXPECT_EQ(asked.text, "Import Acme : Wash 100\n\nDo you want to continue?");
        EXPECT_EQ(asked.buttons, juce::StringArray({"Yes", "No"}));
        EXPECT_EQ(asked.icon, PromptRequest::Icon::none);
        EXPECT_EQ(server.count("fd_fixturemodes.php"), 0);
        EXPECT_EQ(libraryCounts(), std::vector<int>(6, 0));

        // "Yes" for two fixtures.
        for (int i : {0, 1})
        {
            click(window, child(acme, i));
            prompts.queueAnswer(0);
            panel.importButton->triggerClick();
            pumpMessages(50);
        }
        EXPECT_EQ(prompts.count(), 3u);
        EXPECT_EQ(text("SELECT group_concat(Name, ',') FROM (SELECT Name FROM FdFixtures ORDER BY Name)"),
                  "Spot 300,Wash 100");
        EXPECT_EQ(text("SELECT Name FROM FdManufacturers"), "Acme");
        EXPECT_EQ(count("SELECT count(*) FROM FdFixtureModes WHERE FixtureModeID IN (501, 502, 601)"), 3);
        EXPECT_EQ(
            count("SELECT count(*) FROM FdChannelRange r JOIN FdChannelModes m USING(ChannelModeID) JOIN "
                  "FdChannels c USING(ChannelID) WHERE c.FixtureModeID=502 AND c.Name='Gobo'"),
            3);

        // The window stays as it was, and nobody has heard of the imports yet.
        EXPECT_TRUE(window.isShowing());
        EXPECT_EQ(childNames(acme), juce::StringArray({"Spot 300", "Wash 100"}));
        EXPECT_EQ(panel.getSelectedFixture(), child(acme, 1));
        EXPECT_TRUE(seen.get().empty());
    };
    runFixtureImportDialog(host);

    const auto changes = seen.get();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].table, "FdChannelRange"); // the last row the imports wrote
    EXPECT_TRUE(changes[0].onMessageThread);
}

// Records the library cannot hold are left out of an import; the window lists them
// under the tree until the next import.
TEST_F(ImportWindowTest, TheWindowShowsTheRecordsAnImportLeftOut)
{
    using Channel = FakeFixtureServer::Channel;
    const Channel dim{1, "Dimmer", 7, 0, 0, 255};
    server.listFixture(3, 44, "Odd 1");
    server.addFixture(
        "Acme", "Odd 1", 44,
        {{0, "Nothing", {dim}},
         {701, "Basic", {dim, Channel{513, "Far", 7, 0, 0, -1}, Channel{2, "Fx", 9, 0, 0, -1}}}});
    host.drive = [&](ImportWindow& window)
    {
        auto& panel = window.getPanel();
        auto* acme = manufacturer(window, 0);
        acme->setOpen(true);
        const auto fullTree = panel.treeView->getBounds();
        EXPECT_FALSE(panel.report->isVisible());

        auto import = [&](int index)
        {
            click(window, child(acme, index));
            prompts.queueAnswer(0);
            panel.importButton->triggerClick();
            pumpMessages(50);
        };
        import(2);
        EXPECT_EQ(
            text("SELECT group_concat(ChannelNumber || ' ' || Name) FROM FdChannels WHERE FixtureModeID=701"),
            "1 Dimmer");
        EXPECT_TRUE(panel.report->isShowing());
        EXPECT_TRUE(panel.report->isReadOnly());
        EXPECT_EQ(panel.report->getText(), "Imported Acme : Odd 1 without these records:\n"
                                           "mode \"Nothing\": mode id 0\n"
                                           "mode \"Basic\", channel \"Far\": channel number 513\n"
                                           "mode \"Basic\", channel \"Fx\": category 9");
        // Between the tree, which gives up its foot, and the import button.
        const auto report = panel.report->getBounds();
        EXPECT_EQ(panel.treeView->getBounds().withHeight(0), fullTree.withHeight(0));
        EXPECT_GT(report.getY(), panel.treeView->getBottom());
        EXPECT_EQ(report.getBottom(), fullTree.getBottom());
        EXPECT_LT(report.getBottom(), panel.importButton->getY());
        EXPECT_GT(report.getHeight(), 40);
        EXPECT_EQ(report.getX(), fullTree.getX());
        EXPECT_EQ(report.getWidth(), fullTree.getWidth());

        // Resizing keeps it; a clean import takes it away and gives the tree back its room.
        window.setSize(600, 650);
        EXPECT_TRUE(panel.report->isShowing());
        EXPECT_EQ(panel.report->getBottom(), panel.getHeight() - 55);
        import(1);
        EXPECT_FALSE(panel.report->isVisible());
        EXPECT_EQ(panel.treeView->getBottom(), panel.getHeight() - 55);
    };
    runFixtureImportDialog(host);
}

// The password goes to the server as "&p=" and nowhere else: not into the console,
// not into a box, not into the window.
TEST_F(ImportWindowTest, ThePasswordAppearsInNoLogBoxOrWindowText)
{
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
        prompts.clear();
        takePendingConsoleText();
        FakeFixtureServer failing;
        failing.listManufacturer(3, "Acme");
        juce::String closedBase;
        {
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
            if (auto* acme = manufacturer(window, 0))
                acme->setOpen(true);
            texts = shownTexts(window);
        };
        runFixtureImportDialog(host);

        EXPECT_GE(prompts.count(), 1u);
        for (const auto& r : prompts.requests())
            texts.add(r.title + " " + r.text);
        texts.add(takePendingConsoleText());
        for (const auto& t : texts)
            EXPECT_FALSE(t.contains(secret)) << t;
        if (c.breakIt)
            EXPECT_TRUE(failing.requests()[0].contains("&p=" + secret)); // still sent
    }
}
