/*
 * Fills the fixture-library side of the patch window: a tree of manufacturers, fixtures and modes
 * above a box with the copies count and the import button. doRefresh turns the library listing
 * into tree items, and the mode id stored in each draggable item is what the grid reads when that
 * item is dropped. The tree shows the items but the panel's root pointer owns them, so the tree
 * has to be detached before that root is replaced or destroyed. resized wraps the lower controls
 * first, because the height they need decides what is left for the tree.
 */
#include "windows/PatchLibraryPanel.h"

#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"
#include "ui/FixtureImportDialog.h"
#include "ui/SliderTextBox.h"
#include "windows/FixtureLibraryListing.h"

AvailableTreeItem::AvailableTreeItem(Type type, unsigned id, const juce::String& name) : type(type), id(id)
{
    text = name;
}

//==============================================================================
TreeAndSlider::TreeAndSlider() : ColouredBox(mainColour), bottomBox(darkerColour)
{
    addAndMakeVisible(bottomBox);
    copiesLabel.setText(TRANS("Num fixtures to patch:"), juce::dontSendNotification);
    copiesLabel.setFont(AppFonts::arial(defFontSz));
    copiesLabel.setColour(juce::Label::textColourId, textColour);
    bottomBox.addAndMakeVisible(copiesLabel);

    numCopies.setSliderStyle(juce::Slider::IncDecButtons);
    numCopies.setRange(1.0, 512.0, 1.0);
    numCopies.setValue(1.0, juce::dontSendNotification);
    numCopies.setTextBoxStyle(juce::Slider::TextBoxLeft, false, 50, 20);
    numCopies.setName(TRANS("Copies"));
    SliderTextBox::readTypedNumbers(numCopies);
    bottomBox.addAndMakeVisible(numCopies);

    getFixtures.setButtonText(TRANS("Get new fixtures..."));
    getFixtures.addListener(this);
    bottomBox.addAndMakeVisible(getFixtures);

    tree.setMultiSelectEnabled(false);
    tree.setRootItemVisible(false);
    addAndMakeVisible(tree);
    doRefresh();
}

TreeAndSlider::~TreeAndSlider()
{
    getFixtures.removeListener(this);
    // The root item is declared after the tree and so is destroyed before it. Without this the
    // tree would still point at a deleted item.
    tree.setRootItem(nullptr);
    // ColouredBox deletes its children: these are members, so they leave it first.
    removeAllChildren();
    bottomBox.removeAllChildren();
}

void TreeAndSlider::doRefresh()
{
    // The assignment below deletes the previous items, so the tree must let go of them first.
    tree.setRootItem(nullptr);
    root = std::make_unique<AvailableTreeItem>(AvailableTreeItem::folder, 0u, "Root");
    for (const auto& manufacturer : FixtureLibraryListing::read())
    {
        // addSubItem takes ownership of these raw pointers, so replacing the root frees the whole
        // old tree.
        auto* m = new AvailableTreeItem(AvailableTreeItem::folder, 0u, manufacturer.name);
        root->addSubItem(m);
        for (const auto& fixture : manufacturer.fixtures)
        {
            // A fixture with one mode becomes a draggable row under its own name, without a folder
            // around it. With three modes it becomes a folder holding three draggable rows, and
            // with none an empty folder.
            if (fixture.modes.size() == 1)
            {
                m->addSubItem(new AvailableTreeItem(AvailableTreeItem::fixtureMode,
                                                    (unsigned)fixture.modes.front().id, fixture.name));
                continue;
            }
            auto* f = new AvailableTreeItem(AvailableTreeItem::folder, 0u, fixture.name);
            m->addSubItem(f);
            for (const auto& mode : fixture.modes)
                f->addSubItem(
                    new AvailableTreeItem(AvailableTreeItem::fixtureMode, (unsigned)mode.id, mode.name));
        }
    }
    tree.setRootItem(root.get());
    root->setOpen(true); // the hidden root shows its manufacturers, which start closed
}

void TreeAndSlider::resized()
{
    const int w = getWidth(), h = getHeight();
    // The label, the count and the button each keep the width their text needs, in
    // one row where there is room (the label at least 120 px: the others then stand
    // at 130 and 250); on a narrow panel they wrap onto further rows, 30 px apart.
    auto& lf = copiesLabel.getLookAndFeel();
    const int labelW = juce::jmax(
        120, (int)std::ceil(lf.getLabelFont(copiesLabel).getStringWidthFloat(copiesLabel.getText())) +
                 copiesLabel.getBorderSize().getLeftAndRight() + 2);
    const int buttonW = juce::jmax(140, getFixtures.getBestWidthForHeight(25));
    const int rowRight = juce::jmax(0, w - 10 - 5);
    struct Item
    {
        juce::Component& component;
        int width, height, gapAfter;
    };
    const Item items[] = {
        {copiesLabel, labelW, 23, 5}, {numCopies, 110, 25, 10}, {getFixtures, buttonW, 25, 0}};
    int x = 5, y = 5;
    for (const auto& item : items)
    {
        // The test on x keeps an item that is too wide from wrapping off an empty row; its width
        // is cut instead. With w = 400, rowRight is 385: the count ends at 240 and fits, but a 140
        // px button at 250 would end at 390, so it moves to x = 5, y = 35 and the box becomes 65
        // high.
        if (x > 5 && x + item.width > rowRight)
        {
            x = 5;
            y += 30;
        }
        item.component.setBounds(x, y, juce::jmin(item.width, juce::jmax(0, rowRight - x)), item.height);
        x += item.width + item.gapAfter;
    }
    // The 20 px taken off the tree's height are 5 above it, 10 between tree and box, and 5 below
    // the box.
    const int boxH = y + 30;
    tree.setBounds(5, 5, w - 10, juce::jmax(0, h - boxH - 20));
    bottomBox.setBounds(5, h - boxH - 5, w - 10, boxH);
}

void TreeAndSlider::lookAndFeelChanged()
{
    // The boxes and the label hold their own copies of the scheme's colours, so a repaint alone
    // would still show the old ones.
    colour = mainColour;
    bottomBox.colour = darkerColour;
    copiesLabel.setColour(juce::Label::textColourId, textColour);
    repaint();
    bottomBox.repaint();
}

void TreeAndSlider::buttonClicked(juce::Button* button)
{
    if (button == &getFixtures)
        runFixtureImportDialog(&getFixtures); // centred on the patch window; its library rows come back
                                              // through the window's observer
}

//==============================================================================
AvailableDeviceTree::AvailableDeviceTree() : HeaderCanvas(TRANS("Fixture Library"))
{
    treeAndSlider = new TreeAndSlider();
    setContent(treeAndSlider);
}
