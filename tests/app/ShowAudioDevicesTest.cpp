/*
 * Checks that audio and MIDI settings belong to a show although all shows use one device manager.
 * Two shows are written to disk, one with a stored device setup and one without, then opened in
 * turn through the session. The manager's state, read back as XML, tells which output is chosen,
 * and opening and closing the preferences tells whether the page writes anything into the show.
 */
#include "app/ShowFileCommands.h"
#include "app/ShowSession.h"
#include "app/TalvoProApp.h"
#include "cuelists/SharedAudio.h"
#include "database/ShowSchema.h"
#include "database/TalvoDatabase.h"
#include "database/ThingModel.h"
#include "engine/DmxEngine.h"
#include "preferences/AudioComponent.h"
#include "preferences/PreferencesWindow.h"
#include "scripting/PythonEngine.h"
#include "support/ScriptedPrompts.h"
#include "support/ShellTestSupport.h"

#include <gtest/gtest.h>

namespace
{
juce::String chosenOutput(juce::AudioDeviceManager& devices)
{
    // Text that is no XML parses to null and gives the placeholder; XML without the attribute
    // gives an empty string, so the two cases stay apart.
    const auto state = juce::parseXML(AudioComponent::stateText(devices));
    return state != nullptr ? state->getStringAttribute("audioOutputDeviceName")
                            : juce::String("(nothing chosen)");
}
} // namespace

// One show chose its devices, the next has never been given any: the next one opens
// on the defaults, and its Audio/MIDI page stores nothing of the first show's.
// Timelines play through the same manager as the page.
TEST(ShowAudioDevices, EachShowOpensWithItsOwnSettingsOnTheOneManager)
{
    TempShellHome home;
    ScriptedPrompts prompts;
    AppShell::prepareSupportFolder();
    juce::ApplicationCommandManager manager;
    ShowFileCommands::install(manager, [] {});
    auto* session = ShowFileCommands::session();
    auto* devices = ShowFileCommands::audioDevices();
    ASSERT_NE(devices, nullptr);
    EXPECT_EQ(&SharedAudio::deviceManager(), devices);

    const auto first = home.root.getChildFile("First.omb");
    const auto second = home.root.getChildFile("Second.omb");
    ASSERT_TRUE(ShowSchema::createNewShow(second));
    // The show with the settings is created last, because the row below goes into the database
    // this creation leaves open.
    ASSERT_TRUE(ShowSchema::createNewShow(first));
    ThingModel().setStringThing("AudioMidiSettings",
                                "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Stage A\">"
                                "<MIDIINPUT name=\"Pads A\" identifier=\"pads-a\"/></DEVICESETUP>");
    TalvoDatabase::deleteInstance();

    // An ASSERT in this lambda returns from the lambda only, so the test body carries on after a
    // failure here.
    auto openAndClosePreferences = [&]
    {
        session->doPreferences();
        ASSERT_NE(PreferencesWindow::current, nullptr);
        PreferencesWindow::current->closeButtonPressed();
        ASSERT_EQ(PreferencesWindow::current, nullptr);
    };

    ASSERT_TRUE(session->doFileOpen(first));
    openAndClosePreferences();
    EXPECT_EQ(chosenOutput(*devices), "Stage A");

    ASSERT_TRUE(session->doFileOpen(second));
    EXPECT_EQ(chosenOutput(*devices), "(nothing chosen)");
    openAndClosePreferences();
    // Looking at the page must leave no row, or this show would carry a device setup of its own
    // from then on.
    EXPECT_TRUE(ThingModel().getThings("AudioMidiSettings").empty());

    // The first show still has its own.
    ASSERT_TRUE(session->doFileOpen(first));
    EXPECT_EQ(chosenOutput(*devices), "Stage A");
    EXPECT_EQ(&SharedAudio::deviceManager(), devices);

    session->closeAllDocuments();
    ShowFileCommands::uninstall();
    SharedAudio::shutdown();
    PythonEngine::deleteInstance();
    DmxEngine::deleteInstance();
    TalvoDatabase::deleteInstance();
}
