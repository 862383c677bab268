#include "windows/PatchLibraryPanel.h"

#include "ui/AppFonts.h"
#include "ui/ColourScheme.h"
#include "ui/FixtureImportDialog.h"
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
    tree.setRootItem(nullptr);
    // ColouredBox deletes its children: these are members, so they leave it first.
    removeAllChildren();
    bottomBox.removeAllChildren();
}

void TreeAndSlider::doRefresh()
{
    tree.setRootItem(nullptr);
    root = std::make_unique<AvailableTreeItem>(AvailableTreeItem::folder, 0u, "Root");
    for (const auto& manufacturer : FixtureLibraryListing::read())
    {
        auto* m = new AvailableTreeItem(AvailableTreeItem::folder, 0u, manufacturer.name);
        root->addSubItem(m);
        for (const auto& fixture : manufacturer.fixtures)
        {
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
    tree.setBounds(5, 5, w - 10, h - 35 - 20);
    bottomBox.setBounds(5, h - 35 - 5, w - 10, 35);
    // The button keeps the width its text needs; on a narrow panel it moves left
    // and the label, then the slider, give up their room.
    const int boxW = bottomBox.getWidth();
    const int buttonW =
        juce::jmax(0, juce::jmin(juce::jmax(140, getFixtures.getBestWidthForHeight(25)), boxW - 10));
    const int buttonX = juce::jmax(5, juce::jmin(250, boxW - 5 - buttonW));
    const int labelW = juce::jlimit(0, 120, buttonX - 10 - 110 - 10);
    const int sliderX = 10 + labelW;
    copiesLabel.setBounds(5, 5, labelW, 23);
    numCopies.setBounds(sliderX, 5, juce::jlimit(0, 110, buttonX - 10 - sliderX), 25);
    getFixtures.setBounds(buttonX, 5, buttonW, 25);
}

void TreeAndSlider::lookAndFeelChanged()
{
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
