#include "programmer/ProgrammerPanel.h"

#include "base/PromptService.h"
#include "base/TermMsg.h"
#include "database/LookModel.h"
#include "database/TalvoDatabase.h"
#include "database/TempRows.h"
#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "engine/EngineLocks.h"
#include "programmer/AttributePanel.h"
#include "programmer/AttributeValueReader.h"
#include "programmer/DmxScriptMenu.h"
#include "programmer/FxStrip.h"
#include "programmer/LeftTabbedArea.h"
#include "programmer/RecorderComponent.h"
#include "programmer/RightPanel.h"
#include "programmer/SavedLookListener.h"
#include "remote/WingComms.h"
#include "rendering/LookRenderer.h"
#include "scripting/PythonEngine.h"
#include "scripting/ScriptContext.h"
#include "ui/ColourScheme.h"
#include "windows/DevicesWindow.h"

#include <map>

ProgrammerPanel::ProgrammerPanel() : ColouredBox(lighterColour)
{
    createLayer();

    auto* attributes = new AttributePanel(*this);
    auto* effects = new FxStrip(*this);
    tabs = new LeftTabbedArea(attributes, effects);
    addAndMakeVisible(tabs);
    rightPanel = new RightPanel(*this);
    addAndMakeVisible(rightPanel);
    resizerBar = new juce::StretchableLayoutResizerBar(&layoutManager, 1, true);
    addAndMakeVisible(resizerBar);
    layoutManager.setItemLayout(0, -0.2, -0.8, -0.3);
    layoutManager.setItemLayout(1, 6, 6, 6);
    layoutManager.setItemLayout(2, -0.2, -0.8, -0.7);
}

ProgrammerPanel::~ProgrammerPanel()
{
    LookModel(tempLookId).deleteLook();
    modified = false;
    // The editors and the effect controls go before the layer they write into.
    deleteAllChildren();
    releaseLayer();
}

void ProgrammerPanel::createLayer()
{
    auto* engine = DmxEngine::instance();
    layer = std::make_unique<DmxEngineLayer>(engine);
    {
        const juce::ScopedLock sl(engineCritSect);
        layer->inactive = false;
        // The programmer's layer plays no cuelist, so the merge's pause switch is
        // free to serve as its blind switch.
        layer->paused = blind;
    }
    engine->addLayer(layer.get());
}

void ProgrammerPanel::releaseLayer()
{
    // The script engine stops naming the layer before it goes.
    effectContext.reset();
    if (layer == nullptr)
        return;
    layer->setActiveChannelsToDefaultValues();
    layer->engine->removeLayer(layer.get());
    layer.reset();
}

void ProgrammerPanel::releaseWing()
{
    if (wingDriver != nullptr)
        wingDriver->programmerAttributesChanged(nullptr, {});
}

void ProgrammerPanel::becomeCurrentProgrammer()
{
    // Already current: telling the window again would rebuild the editors and drop
    // the effect controls of the row on show.
    if (auto* devices = DevicesWindow::current();
        devices != nullptr && devices->getCurrentProgrammer() != this)
        devices->setCurrentProgrammer(this);
}

RecorderComponent& ProgrammerPanel::getRecorder()
{
    return rightPanel->getRecorder();
}

AttributePanel& ProgrammerPanel::getAttributePanel()
{
    return tabs->getAttributePanel();
}

FxStrip& ProgrammerPanel::getFxStrip()
{
    return tabs->getFxStrip();
}

bool ProgrammerPanel::editedLookIsPalette() const
{
    return lookId != -1 && LookModel(lookId).getIntField("IsPalette") == 1;
}

void ProgrammerPanel::loadRendering()
{
    const auto rendered = LookRenderer().renderLook(LookModel(tempLookId));
    layer->clearAllChannels();
    layer->loadSnapshot(rendered, false, {}, 0, 0);
}

void ProgrammerPanel::loadLook(int newLookId)
{
    LookModel(tempLookId).deleteLook();
    modified = false;
    getRecorder().setSaveEnabled(false);

    getScriptContext().unloadScript();
    getAttributePanel().clear();
    getFxStrip().unloadParams();
    layer->clearAllChannels();

    lookId = newLookId;
    const bool isPalette = editedLookIsPalette();
    const int copyId = TempRows::insertOwned(
        TempRows::Table::looks, "INSERT INTO Looks(Name, IsPalette, IsTemp) VALUES('TEMP FOR EDITING', ?, 1)",
        {isPalette ? 1 : 0});
    const bool copied = copyId > 0 && LookModel(copyId).pasteLook(LookModel(lookId));
    tempLookId = copyId;
    if (!copied && newLookId != -1)
    {
        // The database has said why. What the copy holds is not the look: saved, it
        // would replace the look. The programmer goes on with new contents instead.
        loadLook(-1);
        return;
    }

    loadRendering();

    auto& recorder = getRecorder();
    recorder.selectedRow = -1;
    recorder.tempLookId = tempLookId;
    recorder.syncWithDb(true);
    setTitle();
}

void ProgrammerPanel::setTitle()
{
    const juce::String kind =
        editedLookIsPalette() ? juce::translate("[Programmer] Palette") : juce::translate("[Programmer] Cue");
    const juce::String name = lookId != -1 ? LookModel(lookId).getStringField("Name") : juce::String();
    if (auto* top = getTopLevelComponent(); top != nullptr && top != this)
        top->setName(kind + " '" + name + "'");
}

bool ProgrammerPanel::saveChanges(bool saveWithoutAsking)
{
    if (!modified)
        return true;
    // A second call while this one asks (a close or a load reached some other way) is
    // no answer to the question: the contents and the window stay as they are.
    if (asking)
        return false;
    const juce::Component::SafePointer<ProgrammerPanel> alive(this);
    asking = true;
    const bool saved = askAndSave(saveWithoutAsking);
    // Whatever deleted the panel meanwhile has had its way: nothing of it is touched.
    if (alive == nullptr)
        return false;
    asking = false;
    return saved;
}

bool ProgrammerPanel::askAndSave(bool saveWithoutAsking)
{
    const juce::Component::SafePointer<ProgrammerPanel> alive(this);
    if (!saveWithoutAsking && lookId == -1)
    {
        PromptRequest box;
        box.title = juce::translate("Programmer contents not yet saved");
        box.text = juce::translate("Do you want to save the window contents to a new cue or palette?");
        box.buttons = {juce::translate("Save as cue"), juce::translate("Save as palette"),
                       juce::translate("Discard")};
        // Every button changes something: Escape keeps the contents and the window.
        box.unchosenAnswer = (int)box.buttons.size();
        const int answer = PromptService::show(box);
        if (alive == nullptr)
            return false;
        bool saved = answer < box.buttons.size();
        if (answer == 0)
            saved = getRecorder().saveAsCue();
        else if (answer == 1)
            saved = getRecorder().saveAsPalette();
        // Backing out of the name dialog is no answer to the question: the edits stay.
        if (!saved || alive == nullptr)
            return false;
        // Saved, the new look is loaded; discarded, the contents are left to go.
        modified = false;
        return true;
    }
    const bool isPalette = editedLookIsPalette();
    if (!saveWithoutAsking)
    {
        const auto kind = isPalette ? juce::translate("palette") : juce::translate("cue");
        PromptRequest box;
        box.title = juce::translate("Save") + " " + kind;
        box.text = juce::translate("Do you want to save changes made to this") + " " + kind + "?";
        box.buttons = {juce::translate("Yes"), juce::translate("No"), juce::translate("Cancel")};
        const int answer = PromptService::show(box);
        if (alive == nullptr || answer == 2)
            return false;
        if (answer == 1)
        {
            modified = false;
            getRecorder().setSaveEnabled(false);
            return true;
        }
    }
    if (!LookModel(lookId).pasteLook(LookModel(tempLookId)))
    {
        // Rolled back: the edits live on in the editing copy, still to be saved.
        showSaveFailed(isPalette);
        return false;
    }
    if (savedLookListener != nullptr)
        savedLookListener->lookSaved(lookId, isPalette);
    modified = false;
    getRecorder().setSaveEnabled(false);
    return true;
}

void ProgrammerPanel::showSaveFailed(bool isPalette)
{
    const auto kind = isPalette ? juce::translate("palette") : juce::translate("cue");
    const auto text = juce::translate("The") + " " + kind + " " + juce::translate("could not be saved.") +
                      "\n" + juce::translate("The changes are still in the programmer.");
    // One box an action: "Show in use" has said why already.
    if (auto* db = TalvoDatabase::getInstanceWithoutCreating(); db != nullptr && db->inUseToldInThisAction())
        TermMsg("Error: " + text.replace("\n", " "));
    else
        PromptService::showMessage(juce::translate("Error"), text, PromptRequest::Icon::warning);
}

void ProgrammerPanel::contentsChanged()
{
    modified = true;
    if (lookId != -1)
        getRecorder().setSaveEnabled(true);
}

void ProgrammerPanel::renderLook()
{
    // The render runs the look's effects in contexts of its own, which give the
    // programmer's loaded effect and its parameters back when they end.
    layer->engine->resetHeldValues();
    loadRendering();
    settleHeldValues();
    contentsChanged();
    // New contents whose edits were all released or deleted again hold nothing to
    // save: closing then asks nothing.
    const LookModel copy(tempLookId);
    if (lookId == -1 && copy.getTweaks().empty() && copy.getPalettes().empty())
        modified = false;
}

void ProgrammerPanel::settleHeldValues()
{
    // The editors read what goes out as soon as the contents change: the channels
    // other layers drive take their levels now, not at the engine's next frame, or an
    // editor built or refreshed in between would show the default.
    layer->engine->calculateFrame();
}

ScriptContext& ProgrammerPanel::getScriptContext()
{
    auto* engine = PythonEngine::getInstance();
    if (effectContext == nullptr || effectContext->getEngine() != engine)
    {
        effectContext.reset();
        effectContext = std::make_unique<ScriptContext>(*engine, layer.get());
    }
    return *effectContext;
}

std::vector<std::pair<int, int>> ProgrammerPanel::getAttrVals(AttributeProxy* proxy)
{
    return AttributeValueReader::read(proxy, layer.get());
}

void ProgrammerPanel::attributeChanged(AttributeProxy* proxy)
{
    attributesChanged({proxy});
}

int ProgrammerPanel::attributesChanged(const std::vector<AttributeProxy*>& proxies)
{
    auto* devices = DevicesWindow::current();
    if (devices == nullptr || proxies.empty())
        return 0;
    const auto selection = devices->getSelectedDeviceNumbers();
    auto tweak = LookModel(tempLookId).findExistingTweak(devices->currentGroup, selection);
    if (tweak.id == 0)
    {
        tweak.createTweak(tempLookId, devices->currentGroup, -1);
        if (devices->currentGroup == -1)
            tweak.addDevicesToGroup(selection);
    }
    // A tweak holds one value per channel, the last one stored: many fixtures with a
    // single dimmer all store theirs under -1, which is written once.
    std::vector<int> order;
    std::map<int, int> last;
    for (auto* proxy : proxies)
        for (auto [channel, value] : getAttrVals(proxy))
            if (last.insert_or_assign(channel, value).second)
                order.push_back(channel);
    for (const int channel : order)
        tweak.addAttributeValue(channel, last[channel]);
    // One value per channel: a dimmer stored under -1 replaces what the look held
    // under the channel's own offset.
    for (auto* proxy : proxies)
        if (const auto alias = AttributeValueReader::aliasKeyOf(*proxy);
            alias && last.count(*alias) == 0 && tweak.hasAttributeValue(*alias))
        {
            auto* db = TalvoDatabase::getInstance();
            db->execQuery("DELETE FROM AttributeValues WHERE TweakID=? AND Channel=?", {tweak.id, *alias});
            db->notifyObs("Tweaks", tweak.id, dbChangeComplete);
        }
    // Typed levels and the Encoder Wings store here without rendering the look.
    contentsChanged();
    return tweak.id;
}

void ProgrammerPanel::refreshRecorder()
{
    int target = 0;
    if (auto* devices = DevicesWindow::current())
        target = LookModel(tempLookId)
                     .findExistingTweak(devices->currentGroup, devices->getSelectedDeviceNumbers())
                     .id;
    refreshRecorder(target);
}

void ProgrammerPanel::refreshRecorder(int selectionTweakId)
{
    const int target = DevicesWindow::current() != nullptr && selectionTweakId > 0 ? selectionTweakId : -1;
    auto& recorder = getRecorder();
    recorder.syncWithDb(false);
    if (target != -1)
        recorder.selectTweak(target);
    else
        recorder.deselectAll();
}

void ProgrammerPanel::deviceSelectionChanged()
{
    auto* devices = DevicesWindow::current();
    if (devices == nullptr)
        return;
    getFxStrip().unloadParams();
    std::vector<unsigned> ids;
    for (int id : devices->getSelectedDeviceIDs())
        ids.push_back((unsigned)id);
    getAttributePanel().initialise(ids);
    tabs->setCurrentTabIndex(0);
    if (wingDriver != nullptr)
        wingDriver->programmerAttributesChanged(this, getAttributePanel().getFixtureProxies());
}

void ProgrammerPanel::storeEditedAttributes(const std::vector<AttributeProxy*>& attributes)
{
    auto* db = TalvoDatabase::getInstance();
    db->startTransaction();
    for (auto* attribute : attributes)
        attributeChanged(attribute);
    db->endTransaction();
    getAttributePanel().refreshEditors();
    refreshRecorder();
}

TweakModel ProgrammerPanel::createNewFxTweak(const juce::String& scriptPath)
{
    TweakModel tweak;
    auto* devices = DevicesWindow::current();
    if (devices == nullptr)
        return tweak;
    tweak.createTweak(tempLookId, devices->currentGroup, -1);
    TalvoDatabase::getInstance()->execQuery(
        "INSERT INTO Effects(TweakID, PythonFilename, Name) VALUES(?,?,?)",
        {tweak.id, scriptPath, DmxScriptMenu::effectName(scriptPath)});
    if (devices->currentGroup == -1)
        tweak.addDevicesToGroup(devices->getSelectedDeviceNumbers());
    if (tweak.id > 0)
        contentsChanged();
    return tweak;
}

void ProgrammerPanel::loadFxPanel(int tweakId)
{
    tabs->initFxPanel(TweakModel(tweakId));
    tabs->setCurrentTabIndex(0, true);
    tabs->setCurrentTabIndex(1, true);
}

void ProgrammerPanel::reset()
{
    releaseLayer();
    createLayer();
    // Empty before the devices window hears of the new layer: its editors are then
    // built for the new contents, not refreshed from the old ones against a layer
    // that holds nothing yet.
    loadLook(-1);
    // Channels that nothing drives any more go out at their defaults, as after every
    // rendering of the contents.
    layer->engine->resetHeldValues();
    settleHeldValues();
    // Told again even when current: the devices window shows the new layer.
    if (auto* devices = DevicesWindow::current())
        devices->setCurrentProgrammer(this);
    deviceSelectionChanged();
}

void ProgrammerPanel::setBlind(bool shouldBeBlind)
{
    blind = shouldBeBlind;
    const juce::ScopedLock sl(engineCritSect);
    layer->paused = blind;
    if (blind)
        layer->engine->resetHeldValues();
}

void ProgrammerPanel::resized()
{
    juce::Component* items[] = {tabs, resizerBar, rightPanel};
    layoutManager.layOutComponents(items, 3, 0, 0, getWidth(), getHeight(), false, true);
}

void ProgrammerPanel::lookAndFeelChanged()
{
    colour = lighterColour;
    repaint();
}
