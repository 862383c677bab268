#include "programmer/AttributePanel.h"

#include "database/LookModel.h"
#include "database/TalvoDatabase.h"
#include "fixtures/FixtureProxy.h"
#include "fixtures/FixtureProxyFactory.h"
#include "programmer/AttributeEditor.h"
#include "programmer/AttributePanelLayout.h"
#include "programmer/ColourEditor.h"
#include "programmer/EnumEditor.h"
#include "programmer/PanTiltEditor.h"
#include "programmer/ProgrammerEditing.h"
#include "programmer/SimpleEditor.h"
#include "ui/ColourScheme.h"
#include "windows/DevicesWindow.h"

#include <map>
#include <unordered_set>

AttributePanel::AttributePanel(ProgrammerEditing& owner) : ColouredViewport(darkerColour), programmer(owner)
{
    setScrollBarsShown(true, false);
    setViewedComponent(&content, false);
    content.setVisible(true);
    FixtureProxyFactory::addProxyObserver(this);
}

AttributePanel::~AttributePanel()
{
    FixtureProxyFactory::removeProxyObserver(this);
    clear();
    setViewedComponent(nullptr, false);
}

AttributeEditor* AttributePanel::getEditor(int index) const
{
    return index >= 0 && index < (int)editors.size() ? editors[(size_t)index].get() : nullptr;
}

void AttributePanel::clear()
{
    content.removeAllChildren();
    editors.clear();
    fixtureProxies.clear();
    deviceIds.clear();
    selectionTweakKeys.clear();
}

void AttributePanel::readSelectionTweak(std::optional<int> tweakId)
{
    selectionTweakKeys.clear();
    auto* devices = DevicesWindow::current();
    if (devices == nullptr)
        return;
    const TweakModel tweak(
        tweakId ? *tweakId
                : LookModel(programmer.getTempLookId())
                      .findExistingTweak(devices->currentGroup, devices->getSelectedDeviceNumbers())
                      .id);
    if (tweak.id == 0)
        return;
    for (int channel : TalvoDatabase::getInstance()->getIdList(
             "SELECT Channel FROM AttributeValues WHERE TweakID=?", {tweak.id}))
        selectionTweakKeys.insert(channel);
}

void AttributePanel::initialise(const std::vector<unsigned>& patchedFixtureIds)
{
    // A device the selection names twice (the list view keeps a number typed twice)
    // is edited once, where it first stands: a relative level must not reach it twice.
    std::vector<unsigned> once;
    std::unordered_set<unsigned> seen;
    for (auto id : patchedFixtureIds)
        if (seen.insert(id).second)
            once.push_back(id);
    if (once == deviceIds)
        return;
    clear();
    deviceIds = std::move(once);

    auto* factory = FixtureProxyFactory::getInstance();
    for (auto id : deviceIds)
        if (auto* proxy = factory->getProxyRef((int)id))
            fixtureProxies.push_back(proxy);

    if (!deviceIds.empty())
    {
        readSelectionTweak();
        if (isUniformSelection())
            buildUniformEditors();
        else
            buildMixedDimmerEditor();
    }
    resized();
}

void AttributePanel::fixtureProxiesRebuilt()
{
    // The same devices again, less any that are no longer patched.
    std::vector<unsigned> stillPatched;
    auto* factory = FixtureProxyFactory::getInstance();
    for (auto id : deviceIds)
        if (factory->getProxyRef((int)id) != nullptr)
            stillPatched.push_back(id);
    clear();
    initialise(stillPatched);
}

bool AttributePanel::isUniformSelection() const
{
    if (deviceIds.size() < 2)
        return true;
    // One query for all the modes: a look-up per device costs more than the rest of
    // building the editors for a few thousand devices.
    std::map<unsigned, int> modes;
    for (const auto& [id, mode] : TalvoDatabase::getInstance()->readRows<std::pair<unsigned, int>>(
             "SELECT PatchedFixtureID, FixtureModeID FROM PatchedFixtures", {},
             [](const CppSQLite3Query& q)
             { return std::pair<unsigned, int>((unsigned)q.getIntField(0), q.getIntField(1, 0)); }))
        modes[id] = mode;
    const auto modeOf = [&](unsigned id)
    {
        const auto it = modes.find(id);
        return it != modes.end() ? it->second : 0;
    };
    const int reference = modeOf(deviceIds.front());
    for (size_t i = 1; i < deviceIds.size(); ++i)
        if (modeOf(deviceIds[i]) != reference)
            return false;
    return true;
}

void AttributePanel::buildUniformEditors()
{
    bool first = true;
    for (auto* fixture : fixtureProxies)
    {
        size_t k = 0;
        for (auto& attribute : fixture->attributes)
        {
            if (first)
            {
                std::unique_ptr<AttributeEditor> editor;
                if (auto* position = dynamic_cast<PanTiltProxy*>(attribute.get()))
                    editor = std::make_unique<PanTiltEditor>(*this, *position);
                else if (auto* colour = dynamic_cast<RgbProxy*>(attribute.get()))
                    editor = std::make_unique<ColourEditor>(*this, *colour);
                else if (auto* ranged = dynamic_cast<EnumProxy*>(attribute.get()))
                    editor = std::make_unique<EnumEditor>(*this, *ranged);
                else
                    editor = std::make_unique<SimpleEditor>(*this, attribute->name);
                addEditor(std::move(editor));
            }
            // Fixtures of one mode have the same attributes in the same order.
            if (k < editors.size())
                editors[k]->addProxy(attribute.get());
            ++k;
        }
        first = false;
    }
}

void AttributePanel::buildMixedDimmerEditor()
{
    bool anyDimmer = false;
    for (auto* fixture : fixtureProxies)
        anyDimmer = anyDimmer || fixture->hasIntensity;
    if (!anyDimmer)
        return;
    addEditor(std::make_unique<SimpleEditor>(*this, TRANS("Dimmer")));
    for (auto* fixture : fixtureProxies)
        editors.front()->addProxy(fixture->dimmer);
}

void AttributePanel::addEditor(std::unique_ptr<AttributeEditor> editor)
{
    content.addAndMakeVisible(*editor);
    editors.push_back(std::move(editor));
}

bool AttributePanel::catchUpWithLook(std::optional<int> selectionTweakId)
{
    readSelectionTweak(selectionTweakId);
    for (auto& editor : editors)
        if (!editor->catchUpWithLook())
            return false;
    return true;
}

void AttributePanel::refreshEditors()
{
    for (auto& editor : editors)
        editor->refresh();
}

void AttributePanel::resized()
{
    ColouredViewport::resized();
    const auto scroll = getViewPosition();
    std::vector<AttributePanelLayout::EditorShape> shapes;
    for (auto& editor : editors)
        shapes.push_back(editor->getShape());
    content.setBounds(0, 0, getWidth(), AttributePanelLayout::contentHeight(shapes, getWidth()));
    const auto bounds = AttributePanelLayout::placeEditors(shapes, getMaximumVisibleWidth());
    for (size_t i = 0; i < editors.size(); ++i)
        editors[i]->setBounds(bounds[i]);
    setViewPosition(scroll);
}

void AttributePanel::lookAndFeelChanged()
{
    colour = darkerColour;
    repaint();
}
