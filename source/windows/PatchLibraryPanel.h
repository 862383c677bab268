#pragma once

#include "ui/ColouredBox.h"
#include "ui/TalvoTreeView.h"
#include "windows/HeaderCanvas.h"

// A row of the fixture-library tree: a folder (the hidden root, a manufacturer, a
// fixture with no or several modes) or a mode that can be dragged onto the grid.
class AvailableTreeItem : public TalvoTreeItem
{
public:
    enum Type
    {
        folder = 0,
        fixtureMode = 1
    };

    AvailableTreeItem(Type type, unsigned id, const juce::String& name);

    bool mightContainSubItems() override { return type == folder; }
    juce::String getUniqueName() const override { return text; }
    juce::var getDragSourceDescription() override
    {
        return type == fixtureMode ? "AvailableDevice" : "AvailableDeviceTree";
    }

    const Type type;
    const unsigned id; // the FixtureModeID of a mode, 0 for folders
};

// The fixture-library tree over the number-of-fixtures control and the button that
// fetches new fixtures from the online library.
class TreeAndSlider : public ColouredBox, public juce::Button::Listener
{
public:
    TreeAndSlider();
    ~TreeAndSlider() override;

    // Rebuilds the tree from the fixture library.
    void doRefresh();

    void resized() override;
    void lookAndFeelChanged() override;
    void buttonClicked(juce::Button* button) override;

    juce::TreeView& getTree() { return tree; }
    juce::Slider& getCopies() { return numCopies; }
    juce::Button& getFixturesButton() { return getFixtures; }

private:
    TalvoTreeView tree;
    ColouredBox bottomBox;
    juce::Label copiesLabel;
    juce::Slider numCopies;
    juce::TextButton getFixtures;
    std::unique_ptr<AvailableTreeItem> root;
};

// The "Fixture Library" panel of the patch window.
class AvailableDeviceTree : public HeaderCanvas
{
public:
    AvailableDeviceTree();
    TreeAndSlider& getTreeAndSlider() { return *treeAndSlider; }

private:
    TreeAndSlider* treeAndSlider;
};
