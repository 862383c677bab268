/*
 * Checks the preferences window as a whole and the audio page's stored state. The window is a
 * single instance reached through PreferencesWindow::current, which is null while none is open;
 * its size is kept in the settings from one opening to the next. The audio page saves the device
 * manager's state as XML in the show's Things table, and storedState() reads it back for
 * restoreState().
 */
#include "PreferencesTestSupport.h"

#include "preferences/AudioComponent.h"
#include "preferences/GeneralComponent.h"
#include "preferences/PrefPanel.h"
#include "preferences/PreferencesWindow.h"
#include "ui/ColourScheme.h"
#include "ui/StoredSettings.h"

#include <gtest/gtest.h>

namespace
{
class PreferencesWindowTest : public PreferencesTest
{
protected:
    // The window was opened with the host, which the base class deletes, so it has to close first.
    // This also covers a test that ended early with the window open.
    void TearDown() override
    {
        PreferencesWindow::closeWithShow();
        PreferencesTest::TearDown();
    }
};
} // namespace

TEST_F(PreferencesWindowTest, OneWindowOfFourTabsThatKeepsItsPlace)
{
    PreferencesWindow::showOrBringToFront(*host);
    auto* window = PreferencesWindow::current;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getName(), "Preferences");
    EXPECT_EQ(window->getWidth(), 600);
    EXPECT_EQ(window->getHeight(), 600);
    EXPECT_TRUE(window->isVisible());
    auto& panel = window->getPanel();
    EXPECT_EQ(panel.getTabNames(),
              juce::StringArray({"General", "DMX Outputs", "Audio/MIDI", "Remote Control"}));
    EXPECT_EQ(panel.getCurrentTabIndex(), 0);
    EXPECT_EQ(panel.getTabBarDepth(), 25);

    // A second request must bring up the same window and not build another.
    PreferencesWindow::showOrBringToFront(*host);
    EXPECT_EQ(PreferencesWindow::current, window);

    // A new interface colour re-colours the tabs.
    GeneralComponent::colourChanged(juce::Colour(0xff305070));
    for (int i = 0; i < panel.getNumTabs(); ++i)
        EXPECT_EQ(panel.getTabBackgroundColour(i), lighterColour) << i;
    // The colour is kept in the settings and in global scheme colours. Both are put back so that
    // the rest of the run has the default look.
    settingsProps().removeValue("guiColour");
    resetColourScheme();

    // A size other than the default 600 by 600, so that the reopened window shows whether the
    // stored one was used. Closing is what stores it, and it also attaches the MIDI inputs again,
    // once.
    window->setBounds(120, 130, 640, 610);
    window->closeButtonPressed();
    EXPECT_EQ(PreferencesWindow::current, nullptr);
    EXPECT_EQ(host->midiAttaches, 1);
    EXPECT_TRUE(settingsProps().getValue("preferencesWindowPos").isNotEmpty());

    PreferencesWindow::showOrBringToFront(*host);
    ASSERT_NE(PreferencesWindow::current, nullptr);
    EXPECT_EQ(PreferencesWindow::current->getWidth(), 640);
    EXPECT_EQ(PreferencesWindow::current->getHeight(), 610);

    // A picture of the window as the user sees it.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    const auto picture =
        PreferencesWindow::current->createComponentSnapshot(PreferencesWindow::current->getLocalBounds());
    EXPECT_EQ(picture.getWidth(), 640);
    if (const auto out = juce::SystemStats::getEnvironmentVariable("OMBRA_PREFERENCES_PICTURE", {});
        out.isNotEmpty())
    {
        juce::FileOutputStream stream{juce::File(out)};
        // A JUCE file stream opens an existing file at its end. Going to the start and truncating
        // replaces an older picture instead of appending to it.
        stream.setPosition(0);
        stream.truncate();
        juce::PNGImageFormat().writeImageToStream(picture, stream);
    }
}

// Each page lives in a block of its own, so that it is built and destroyed before the table is
// read.
TEST_F(PreferencesWindowTest, TheAudioPageStoresOnlyChosenSettingsOnOneLine)
{
    // Without a sound card and without a saved state the manager has nothing chosen.
    {
        AudioComponent page(host->devices);
        page.setSize(560, 500);
    }
    EXPECT_EQ(things("AudioMidiSettings"), 0);

    // The line breaks in this text are there on purpose: the stored state must come out as one
    // line and without an XML declaration.
    const auto saved = juce::parseXML("<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Stage\">\n"
                                      "  <MIDIINPUT name=\"Pads\" enabled=\"1\"/>\n</DEVICESETUP>");
    // The last argument forbids falling back to a default device, so a missing "Stage" is not
    // replaced by whatever the machine has.
    host->devices.initialise(2, 2, saved.get(), false);
    {
        AudioComponent page(host->devices);
    }
    const auto stored = thing("AudioMidiSettings");
    EXPECT_EQ(things("AudioMidiSettings"), 1);
    EXPECT_FALSE(stored.containsAnyOf("\r\n"));
    EXPECT_FALSE(stored.startsWith("<?xml"));
    const auto back = juce::parseXML(stored);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->hasTagName("DEVICESETUP"));
    EXPECT_EQ(back->getStringAttribute("audioOutputDeviceName"), "Stage");
    EXPECT_EQ(back->getChildByName("MIDIINPUT")->getStringAttribute("name"), "Pads");
}

// Values in Things are often split at bars, but this one has to come back unsplit. Both names and
// the identifier hold a bar, and the text must match to the last character; an empty state stays
// empty.
TEST_F(PreferencesWindowTest, TheStoredAudioStateComesBackWholeWhenItsNamesHoldBars)
{
    // ALSA and USB device names are the maker's; "|" is as good a character as any.
    const juce::String state = "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Desk | Main\">"
                               "<MIDIINPUT name=\"Pads | Left\" identifier=\"hw:1|0\"/></DEVICESETUP>";
    ThingModel().setStringThing("AudioMidiSettings", state);
    EXPECT_EQ(AudioComponent::storedState(), state);

    ThingModel().setStringThing("AudioMidiSettings", "");
    EXPECT_EQ(AudioComponent::storedState(), "");
}

TEST_F(PreferencesWindowTest, TheStoredAudioStateComesWithoutMarkupJucesReaderLoopsOn)
{
    // Text after a processing instruction inside an element kept JUCE's reader going
    // for ever, and every show start, MIDI input and MIDI echo reads this state.
    ThingModel().setStringThing(
        "AudioMidiSettings",
        "<DEVICESETUP deviceType=\"ALSA\"><?x?>text<MIDIINPUT name=\"Pads\"/></DEVICESETUP>");
    const auto state = AudioComponent::storedState();
    // Just the processing instruction is taken out; the text after it and the MIDI input stay.
    EXPECT_EQ(state, "<DEVICESETUP deviceType=\"ALSA\">text<MIDIINPUT name=\"Pads\"/></DEVICESETUP>");
    // The check here is that the call returns at all.
    AudioComponent::restoreState(host->devices, state);
}
