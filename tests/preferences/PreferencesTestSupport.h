#pragma once

#include "base/TermMsg.h"
#include "database/DbTestSupport.h"
#include "database/ThingModel.h"
#include "engine/DmxEngine.h"
#include "preferences/MyTextPropertyComponent.h"
#include "preferences/PreferencesHost.h"
#include "remote/OscSend.h"
#include "remote/RemoteTestSupport.h"
#include "remote/TalvoEventHandler.h"
#include "support/ShellTestSupport.h"
#include "ui/Languages.h"
#include "ui/TalvoLookAndFeel.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <deque>
#include <functional>

// The program around the preferences window: a real event handler on a fake main
// window, an audio device manager that is not initialised (CI has no sound card), and
// a count of the MIDI re-attachments.
class TestPreferencesHost : public PreferencesHost
{
public:
    TalvoEventHandler& eventHandler() override { return handler; }
    juce::AudioDeviceManager& audioDevices() override { return devices; }
    void attachMidiInputs() override { ++midiAttaches; }

    FakeTargets targets;
    TalvoEventHandler handler{targets};
    juce::AudioDeviceManager devices;
    int midiAttaches = 0;
};

// A new show made by the show-file code, with the engine, the look and feel and the
// name tables of the running program, and settings in a temporary home.
class PreferencesTest : public ShowDbTest
{
protected:
    void SetUp() override
    {
        ShowDbTest::SetUp();
        Languages::initGUI();
        loadLookAndFeel();
        engine = DmxEngine::instance();
        takePendingConsoleText();
    }
    void TearDown() override
    {
        host.reset();
        OscSend::deleteInstance();
        DmxEngine::deleteInstance();
        ShowDbTest::TearDown();
    }
    juce::String thing(const juce::String& name)
    {
        return text("SELECT Value FROM Things WHERE Name=?", {name});
    }
    int things(const juce::String& name) { return count("SELECT count(*) FROM Things WHERE Name=?", {name}); }

    TempShellHome home;
    std::unique_ptr<TestPreferencesHost> host = std::make_unique<TestPreferencesHost>();
    DmxEngine* engine = nullptr;
};

// The editable text of the text row of that name under `root`; null when there is none.
inline MyTextPropLabel* textRowNamed(juce::Component& root, const juce::String& name)
{
    if (auto* row = dynamic_cast<MyTextPropertyComponent*>(&root); row != nullptr && row->getName() == name)
        return &row->getLabel();
    for (auto* child : root.getChildren())
        if (auto* label = textRowNamed(*child, name))
            return label;
    return nullptr;
}

// Acts on modal dialogs as they come up, one step after the other: a step looks at
// the modal component and returns true once it has done its part.
class ModalScript : private juce::Timer
{
public:
    using Step = std::function<bool(juce::Component* modal)>;
    explicit ModalScript(std::vector<Step> s) : steps(s.begin(), s.end()) { startTimer(20); }
    ~ModalScript() override { stopTimer(); }
    bool finished() const { return steps.empty(); }

private:
    void timerCallback() override
    {
        if (steps.empty())
            return;
        if (auto* modal = juce::Component::getCurrentlyModalComponent())
            if (steps.front()(modal))
                steps.pop_front();
    }
    std::deque<Step> steps;
};

// A step that confirms the action dialog of the given title with an action and a
// parameter.
inline ModalScript::Step chooseAction(const juce::String& title, int action, const juce::String& parameter,
                                      juce::StringArray* titlesSeen = nullptr)
{
    return [=](juce::Component* modal)
    {
        auto* dialog = dynamic_cast<juce::AlertWindow*>(modal);
        if (dialog == nullptr || dialog->getComboBoxComponent("Action") == nullptr)
            return false;
        if (titlesSeen != nullptr)
            titlesSeen->add(dialog->getName());
        if (dialog->getName() != title)
        {
            dialog->exitModalState(0);
            return true;
        }
        dialog->getComboBoxComponent("Action")->setSelectedItemIndex(action);
        dialog->getTextEditor("Action Parameter")->setText(parameter);
        dialog->exitModalState(1);
        return true;
    };
}
