#pragma once

#include "database/TweakModel.h"
#include "programmer/ProgrammerEditing.h"
#include "remote/EncoderWingPanel.h"
#include "ui/ColouredBox.h"
#include "windows/DeviceSelectionListener.h"

#include <memory>

class AttributePanel;
class FxStrip;
class LeftTabbedArea;
class RecorderComponent;
class RightPanel;
class SavedLookListener;
class ScriptContext;
class WingComms;

// The programmer's content: edits one look through a temporary copy in the show
// ("TEMP FOR EDITING"), shown live on the programmer's own engine layer, which the
// panel owns. Editors write the layer and record through attributeChanged; "save"
// pastes the copy back into the look it came from.
class ProgrammerPanel : public ColouredBox,
                        public ProgrammerEditing,
                        public DeviceSelectionListener,
                        public EncoderWingPanel
{
public:
    ProgrammerPanel();
    ~ProgrammerPanel() override;

    // Replaces the temporary copy by a copy of the look (-1: new, empty contents). A
    // look that cannot be copied gives new, empty contents: nothing to save over it.
    void loadLook(int lookId);
    // False when the user cancelled or the save failed (after a message): then the look
    // is as it was and the copy keeps its edits, still marked modified.
    bool saveChanges(bool saveWithoutAsking);
    // Tells the user that a save stored nothing and the edits are still here.
    static void showSaveFailed(bool isPalette);

    // ProgrammerEditing
    DmxEngineLayer* getProgrammerLayer() override { return layer.get(); }
    int getTempLookId() const override { return tempLookId; }
    void attributeChanged(AttributeProxy* proxy) override;
    // attributeChanged for several attributes of the same selection: its tweak is
    // looked up once (a typed level may reach thousands of dimmers). Returns the
    // tweak's id, 0 when nothing was stored.
    int attributesChanged(const std::vector<AttributeProxy*>& proxies);
    std::vector<std::pair<int, int>> getAttrVals(AttributeProxy* proxy) override;
    void refreshRecorder() override;
    // The same, with the tweak for the selection already known (0: none).
    void refreshRecorder(int selectionTweakId);
    void renderLook() override;

    // DeviceSelectionListener (and the Encoder Wing's layer)
    void deviceSelectionChanged() override;
    DmxEngineLayer* getEngineLayer() override { return layer.get(); }

    // EncoderWingPanel
    void storeEditedAttributes(const std::vector<AttributeProxy*>& attributes) override;

    // Effects: the tweak for the current selection running the script (id 0 without
    // a devices window), and the parameter controls of an effect tweak.
    TweakModel createNewFxTweak(const juce::String& scriptPath);
    void loadFxPanel(int tweakId);
    // The script engine's context for the effect on show: its scripts write into this
    // panel's layer. Made on first use; it ends before the layer does.
    ScriptContext& getScriptContext();

    // Drops the contents unsaved and starts anew on a fresh layer. The blind state
    // carries over to the new layer, so the button keeps telling the truth.
    void reset();
    // A blind layer keeps recording but is left out of the output.
    void setBlind(bool blind);
    bool isBlind() const { return blind; }

    // The copy now differs from the edited look.
    void contentsChanged();
    bool isModified() const { return modified; }
    int getLookId() const { return lookId; }
    DmxEngineLayer* getLayer() { return layer.get(); }

    // Before the window goes: the layer returns its channels to their defaults and
    // leaves the engine.
    void releaseLayer();
    // The Encoder Wings stop editing for this panel.
    void releaseWing();
    // Makes this panel the devices window's programmer, when that is open.
    void becomeCurrentProgrammer();

    RecorderComponent& getRecorder();
    LeftTabbedArea& getTabs() { return *tabs; }
    AttributePanel& getAttributePanel();
    FxStrip& getFxStrip();

    // Told after every save of a look; set by the application, may be null.
    static void setSavedLookListener(SavedLookListener* listener) { savedLookListener = listener; }
    // The control-wing driver whose Encoder Wings edit for the programmer; may be null.
    static void setWingDriver(WingComms* driver) { wingDriver = driver; }

    void resized() override;
    void lookAndFeelChanged() override;

private:
    void createLayer();
    void loadRendering();
    void settleHeldValues();
    void setTitle();
    bool editedLookIsPalette() const;
    // saveChanges' question and save, while `asking` holds.
    bool askAndSave(bool saveWithoutAsking);

    int tempLookId = -1;
    int lookId = -1;
    bool modified = false;
    bool asking = false; // saveChanges' question is open
    bool blind = false;
    std::unique_ptr<DmxEngineLayer> layer;
    std::unique_ptr<ScriptContext> effectContext;

    juce::StretchableLayoutManager layoutManager;
    juce::StretchableLayoutResizerBar* resizerBar = nullptr;
    LeftTabbedArea* tabs = nullptr;
    RightPanel* rightPanel = nullptr;

    static inline SavedLookListener* savedLookListener = nullptr;
    static inline WingComms* wingDriver = nullptr;
};
