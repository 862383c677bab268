/*
 * Lets the user browse the online library and import one fixture at a time. loadLibrary() builds
 * the root and its manufacturers, and each manufacturer item later fetches its own fixtures with
 * the log-in handed to it. Clicks on tree items come back through itemClicked(), which changes the
 * selection and the button's state together; buttonClicked() then turns the selection into a
 * confirmed ImportOneTask and a report. selectedFixture points into the tree without owning the
 * item, so it has to be cleared before the items are deleted.
 */
#include "ui/ImportPanel.h"

#include "base/PromptService.h"
#include "fixtures/OnlineFixtureDb.h"
#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"
#include "ui/HtmlHelpWindow.h"
#include "ui/ImportOneTask.h"
#include "ui/ImportPanelLayout.h"
#include "ui/ImportTreeItem.h"

namespace
{
const char* const helpTextContent =
    "This is a realtime list of fixtures available in the Ombra online library. Find the fixture you need, "
    "then click 'Import fixture' to use it in your show.\n\nThese fixtures are contributed by our user "
    "community and Torvex support. If you find any problems, please log into the library and leave feedback "
    "against the fixture so we can resolve issues promptly.\n\nThe quality of the library relies on your "
    "feedback - so thanks in advance for your support!";

// Opens the library's site the way every page of the program goes to the browser.
class LibraryLink : public juce::HyperlinkButton
{
public:
    LibraryLink(const juce::String& text, const juce::String& address)
        : juce::HyperlinkButton(text, juce::URL(address)), address(address)
    {
    }

    // Replaces the base class's own launch of the URL, so the link goes through the launcher that
    // HtmlHelpWindow lets tests swap.
    void clicked() override { HtmlHelpWindow::openInBrowser(address); }

private:
    juce::String address;
};
} // namespace

ImportPanel::ImportPanel() : ColouredBox(mainColour)
{
    group = new juce::GroupComponent("group", {});
    addAndMakeVisible(group);

    helpText = new juce::TextEditor("help");
    helpText->setReadOnly(true);
    helpText->setMultiLine(true, true);
    helpText->setScrollbarsShown(false);
    helpText->setCaretVisible(false);
    helpText->setBorder({});
    helpText->setColour(juce::TextEditor::backgroundColourId, mainColour);
    helpText->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    helpText->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    helpText->setColour(juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    helpText->setText(helpTextContent, false);
    addAndMakeVisible(helpText);

    linkButton =
        new LibraryLink(juce::translate("Visit the online fixture library..."), librarySiteAddress());
    linkButton->setFont(AppFonts::arial(largeFontSz, true), true, juce::Justification::centred);
    addAndMakeVisible(linkButton);

    treeView = new TalvoTreeView();
    treeView->setMultiSelectEnabled(false);
    treeView->setOpenCloseButtonsVisible(true);
    addAndMakeVisible(treeView);

    importButton = new juce::TextButton(juce::translate("Import fixture..."));
    importButton->setEnabled(false);
    importButton->addListener(this);
    addAndMakeVisible(importButton);

    report = new juce::TextEditor("report");
    report->setReadOnly(true);
    report->setMultiLine(true, true);
    report->setScrollbarsShown(true);
    report->setCaretVisible(false);
    // Added without being made visible: the report takes no room until showSkipped() has text for
    // it.
    addChildComponent(report);
}

ImportPanel::~ImportPanel()
{
    // The pointer goes before the item it refers to, and the items go while the tree view that
    // shows them still exists.
    selectedFixture = nullptr;
    importButton->removeListener(this);
    treeView->deleteRootItem();
}

void ImportPanel::lookAndFeelChanged()
{
    colour = mainColour;
    repaint();
}

void ImportPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    // The text's height depends on its width, so the final width is set first with a provisional
    // height of 100; getTextHeight() then measures the wrapped text and the layout supplies the
    // real height.
    helpText->setBounds(16, 16, ImportPanelLayout::helpTextWidth(w), 100);
    const auto layout =
        ImportPanelLayout::forPanel(w, h, helpText->getTextHeight(), report->isVisible() ? reportHeight : 0);
    helpText->setBounds(layout.helpText);
    linkButton->setBounds(layout.link);
    group->setBounds(layout.group);
    treeView->setBounds(layout.tree);
    importButton->setBounds(layout.importButton);
    report->setBounds(layout.report);
}

void ImportPanel::showSkipped(const juce::String& text)
{
    report->setText(text, false);
    // Visibility has to change before resized(), which reads it to decide whether the tree gives
    // up reportHeight pixels. An empty text hides the report and returns that space to the tree.
    report->setVisible(text.isNotEmpty());
    resized();
}

bool ImportPanel::loadLibrary(const FixtureLibraryLogin& login)
{
    // A reload deletes every item, so the selection and the button are reset first; otherwise
    // selectedFixture would dangle.
    selectedFixture = nullptr;
    importButton->setEnabled(false);
    treeView->deleteRootItem();
    auto* root = new ImportTreeItem(*this, ImportTreeType::root, 0, "Online fixture database", {}, {}, login);
    treeView->setRootItem(root);
    treeView->setRootItemVisible(true);
    // Opening the root starts no request, since fetchesOnOpen() accepts manufacturers alone. The
    // root is in place before the request below, so it stays visible, without children, if that
    // fails.
    root->setOpen(true);

    bool error = false;
    const auto manufacturers =
        OnlineFixtureDb::instance().getManufacturers(error, login.name, login.password);
    if (error)
    {
        showConnectionFailure();
        return false;
    }
    for (const auto& m : manufacturers)
    {
        // The item keeps the log-in for its own request when it is first opened. The tree owns it
        // once it is added to the root.
        auto* item = new ImportTreeItem(*this, ImportTreeType::manufacturer, (unsigned int)m.id, m.name, {},
                                        {}, login);
        root->addSubItem(item);
        item->setOpen(false);
    }
    return true;
}

ImportTreeItem* ImportPanel::getRootItem() const
{
    return dynamic_cast<ImportTreeItem*>(treeView->getRootItem());
}

void ImportPanel::itemClicked(ImportTreeItem* item)
{
    // A null item counts as no fixture, so it clears the selection like a click on the root or a
    // manufacturer.
    const bool fixture = item != nullptr && ImportRules::clickSelectsFixture(item->getLevel());
    selectedFixture = fixture ? item : nullptr;
    importButton->setEnabled(fixture);
}

void ImportPanel::buttonClicked(juce::Button* button)
{
    // The selection test also guards the dereferences of selectedFixture below.
    if (button != importButton || !ImportRules::importAsks(selectedFixture != nullptr))
        return;

    // A fixture's parent in the tree is its manufacturer; if the cast fails, the name is left
    // empty and the import still goes ahead by id.
    const auto* manufacturer = dynamic_cast<ImportTreeItem*>(selectedFixture->getParentItem());
    const juce::String manufacturerName = manufacturer != nullptr ? manufacturer->getName() : juce::String();
    const juce::String fixtureName = selectedFixture->getName();
    const unsigned int fixtureId = selectedFixture->getOnlineId();
    if (!PromptService::askYesNo(juce::translate("Import single fixture"),
                                 ImportRules::confirmationText(manufacturerName, fixtureName),
                                 PromptRequest::Icon::none))
        return;

    // Works from the copies taken above, so nothing from here on reads selectedFixture. The call
    // returns once the modal progress window is done, and the outcome is then read from the task
    // itself.
    ImportOneTask task(manufacturerName, fixtureName, fixtureId);
    task.runThread(juce::Thread::Priority::normal);
    // Called after a failure too, with an empty text, so that a report from an earlier import
    // doesn't stay on screen.
    showSkipped(task.wasSuccessful()
                    ? ImportRules::skippedText(manufacturerName, fixtureName, task.getSkipped())
                    : juce::String());
}

void ImportPanel::showConnectionFailure()
{
    PromptService::showMessage(juce::translate("Error"),
                               ImportRules::failureText(OnlineFixtureDb::getServerHostName()),
                               PromptRequest::Icon::none);
}

juce::String ImportPanel::librarySiteAddress()
{
    return "http://" + OnlineFixtureDb::getServerHostName() + "/";
}
