#include "windows/Mk2ShowWindow.h"

#include "base/TermMsg.h"
#include "database/CuelistModel.h"
#include "database/ThingModel.h"
#include "engine/Crc16Xmodem.h"
#include "engine/EngineLocks.h"
#include "rendering/Mk2TestSupport.h"
#include "support/ScriptedPrompts.h"
#include "support/UsbLinkEmulator.h"

#include <gtest/gtest.h>

using Bytes = std::vector<uint8_t>;

namespace
{
juce::MouseEvent leftClick(juce::Component& c)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {},
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, &c, &c, now, {}, now, 1,
                            false);
}

// The standalone playback window on a show with a dimmer in universe 1 and a box of
// newer firmware holding a stored show.
class Mk2ShowWindowTest : public Mk2Test
{
protected:
    static UsbLinkEmulator::Settings boxSettings()
    {
        UsbLinkEmulator::Settings s;
        s.parameters = {8, 4, 0, 0, 0}; // can rewrite its header
        s.capacity = 1u << 20;
        return s;
    }

    void SetUp() override
    {
        Mk2Test::SetUp();
        patch(dimmer8, 0, 0, 1);
        patched();
        Link2ShowHeader stored;
        stored.setName("Old show");
        stored.setRecordCount(10);
        stored.setLoopCount(Link2ShowHeader::loopForever);
        stored.setLoopDelay(75);
        stored.setFlags(Link2ShowHeader::flagPortDmx2 | Link2ShowHeader::flagPlayAtPowerOn);
        stored.updateCrc();
        box.setMemory(0, Bytes(stored.bytes.begin(), stored.bytes.end()));
    }
    void TearDown() override
    {
        window.reset();
        Mk2Test::TearDown();
    }

    Mk2Panel& open()
    {
        window = std::make_unique<Mk2ShowWindow>();
        return window->getPanel();
    }
    static void click(Mk2Panel& panel, juce::Button& button, bool on)
    {
        button.setToggleState(on, juce::dontSendNotification);
        panel.buttonClicked(&button);
    }
    static void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil(100); }
    Link2ShowHeader storedHeader() const
    {
        Link2ShowHeader header;
        const Bytes page = box.memory(0, 256);
        std::copy(page.begin(), page.end(), header.bytes.begin());
        return header;
    }

    ScriptedPrompts prompts;
    UsbLinkEmulator box{boxSettings()};
    UsbEmulatorDiscovery found{{box.path()}};
    std::unique_ptr<Mk2ShowWindow> window;
};
} // namespace

TEST_F(Mk2ShowWindowTest, ConnectingReadsTheStoredSettings)
{
    Mk2Panel& panel = open();
    EXPECT_FALSE(panel.downloadButton.isEnabled());
    EXPECT_TRUE(panel.connectButton.isEnabled());

    click(panel, panel.connectButton, true);
    ASSERT_TRUE(panel.isConnected());
    EXPECT_EQ(panel.connectButton.getButtonText(), "Connected to Mk2 (12345)");
    EXPECT_TRUE(panel.downloadButton.isEnabled());
    EXPECT_TRUE(panel.canRewriteHeader());
    EXPECT_EQ(panel.nameBox.getText(), "Old show");
    EXPECT_EQ((int)panel.delaySlider.getValue(), 75);
    EXPECT_EQ(panel.delaySlider.getTextFromValue(75), "1 minute 15 seconds");
    EXPECT_EQ((int)panel.loopSlider.getValue(), 101);
    EXPECT_EQ(panel.loopSlider.getTextFromValue(101), "Loop forever");
    EXPECT_EQ(panel.portBox.getSelectedId(), 2);
    EXPECT_TRUE(panel.powerOnToggle.getToggleState());
    // The show's own outputs are closed while the box is held.
    {
        // The engine's order: its instance before its output lock.
        auto* engine = DmxEngine::instance();
        const juce::ScopedLock ol(outputsCritSect);
        EXPECT_TRUE(engine->getArtnetOutputs().empty());
        EXPECT_TRUE(engine->getUsbOutputs().empty());
    }

    // The settings that arrived from the box rewrite it once, with what it held.
    settle();
    const Link2ShowHeader stored = storedHeader();
    EXPECT_EQ(stored.getName(), "Old show");
    EXPECT_EQ(stored.getLoopDelay(), 75);
    EXPECT_EQ(stored.getRecordCount(), 10u);

    click(panel, panel.connectButton, false);
    EXPECT_FALSE(panel.isConnected());
    EXPECT_EQ(panel.connectButton.getButtonText(), "Connect to Mk2");
    EXPECT_FALSE(panel.downloadButton.isEnabled());
    EXPECT_TRUE(panel.nameBox.getText().isEmpty());
}

TEST_F(Mk2ShowWindowTest, SettingsChangesAreWrittenIntoTheBox)
{
    Mk2Panel& panel = open();
    click(panel, panel.connectButton, true);
    settle();

    panel.loopSlider.setValue(100, juce::sendNotificationSync);
    EXPECT_EQ(storedHeader().getLoopCount(), 100);
    panel.loopSlider.setValue(101, juce::sendNotificationSync);
    EXPECT_EQ(storedHeader().getLoopCount(), 0xFFFF);
    panel.delaySlider.setValue(200, juce::sendNotificationSync);
    EXPECT_EQ(storedHeader().getLoopDelay(), 200);

    click(panel, panel.powerOnToggle, false);
    panel.nameBox.setText(juce::String::repeatedString("x", 130));
    panel.textEditorFocusLost(panel.nameBox);
    const Link2ShowHeader stored = storedHeader();
    EXPECT_EQ(stored.getFlags(), Link2ShowHeader::flagPortDmx2);
    EXPECT_EQ(stored.getName(), juce::String::repeatedString("x", 127));
    EXPECT_EQ(stored.getCrc(), crc16Xmodem(stored.bytes.data(), 254));
    EXPECT_EQ(stored.getRecordCount(), 10u); // the stored show itself is kept
}

TEST_F(Mk2ShowWindowTest, OlderFirmwareKeepsItsSettings)
{
    UsbLinkEmulator older(
        []
        {
            UsbLinkEmulator::Settings s = boxSettings();
            s.parameters = {7, 4, 0, 0, 0};
            return s;
        }());
    UsbEmulatorDiscovery onlyOlder({older.path()});
    const Bytes before = older.memory(0, 256);
    Mk2Panel& panel = open();
    click(panel, panel.connectButton, true);
    ASSERT_TRUE(panel.isConnected());
    EXPECT_FALSE(panel.canRewriteHeader());
    panel.loopSlider.setValue(3, juce::sendNotificationSync);
    settle();
    EXPECT_EQ(older.memory(0, 256), before);
    EXPECT_TRUE(older.commands().empty());
}

TEST_F(Mk2ShowWindowTest, DownloadsTheSelectedCuelist)
{
    const CuelistModel cuelist = cuelistOf({{200, 0.0f, 0.1f, 0.0f}, {100, 0.0f, 0.1f, 0.0f}}, {1}, "Finale");
    Mk2Panel& panel = open();
    click(panel, panel.connectButton, true);
    settle();

    // Nothing selected: nothing is sent.
    click(panel, panel.downloadButton, false);
    ASSERT_FALSE(prompts.requests().empty());
    EXPECT_EQ(prompts.requests().back().title, "No cuelist selected");

    panel.cuelistTree.setSelectedCuelistId(cuelist.id);
    prompts.clear();
    click(panel, panel.downloadButton, false);
    const auto boxes = prompts.requests();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].title, "LINK Mk2 box ready!");
    EXPECT_TRUE(boxes[0].text.contains("'Old show'"));
    EXPECT_EQ(boxes[1].title, "Success!");
    EXPECT_TRUE(boxes[1].text.startsWith("Download to Mk2 complete\nMk2 memory consumed: 1%"));

    const Link2ShowHeader stored = storedHeader();
    EXPECT_EQ(stored.getName(), "Finale");
    EXPECT_EQ(stored.getChannelCount(), 1);
    EXPECT_EQ(stored.getFlags(), Link2ShowHeader::flagPortDmx2 | Link2ShowHeader::flagPlayAtPowerOn);
    EXPECT_EQ(stored.getLoopDelay(), 75);
    EXPECT_EQ(stored.getCrc(), crc16Xmodem(stored.bytes.data(), 254));
    ASSERT_GT(stored.getRecordCount(), 0u);
    // The first record: time 0, the dimmer at the first cue's level, its CRC.
    const Bytes record = box.memory(256, 7);
    EXPECT_EQ(Bytes(record.begin(), record.begin() + 4), Bytes({0, 0, 0, 0}));
    EXPECT_EQ(record[4], 200);
    const uint16_t crc = crc16Xmodem(record.data(), 5);
    EXPECT_EQ(record[5], crc & 0xFF);
    EXPECT_EQ(record[6], crc >> 8);
    EXPECT_FALSE(DmxEngine::instance()->isRenderMode());
}

// The box keeps 127 bytes of a show's name. What a download writes, the window reads
// back whole at once (a setting changed then rewrites the downloaded show's header,
// with its own record and channel counts), when it connects again, and in its question
// before the next download: a longer name is cut before the character that would not
// fit, with a console line, at the download. The settings go in at the ends of their
// controls.
TEST_F(Mk2ShowWindowTest, TheShowAsDownloadedIsReadBackWhole)
{
    const auto a = [](int n) { return juce::String::repeatedString("a", n); };
    const juce::String e = juce::String::charToString(0xe9); // two bytes in UTF-8
    const struct
    {
        const char* name;
        juce::String cuelist;
        juce::String read;
    } cases[] = {
        {"127 bytes", a(127), a(127)},
        {"127 bytes ending in a character of two", a(125) + e, a(125) + e},
        {"a character of two bytes past the end", a(126) + e, a(126)},
        {"one byte past the end", a(128), a(127)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CuelistModel cuelist = cuelistOf({{200, 0.0f, 0.1f, 0.0f}}, {1}, c.cuelist);
        Mk2Panel& panel = open();
        click(panel, panel.connectButton, true);
        settle();
        panel.delaySlider.setValue(255, juce::sendNotificationSync);
        panel.loopSlider.setValue(100, juce::sendNotificationSync);
        panel.portBox.setSelectedId(1, juce::sendNotificationSync);
        click(panel, panel.powerOnToggle, false);
        panel.cuelistTree.setSelectedCuelistId(cuelist.id);
        prompts.clear();
        takePendingConsoleText();
        click(panel, panel.downloadButton, false);
        ASSERT_EQ(prompts.count(), 2u);
        EXPECT_EQ(prompts.requests()[1].title, "Success!");
        EXPECT_EQ(takePendingConsoleText().contains("[Mk2] The show's name is longer than the box keeps"),
                  c.read != c.cuelist);
        const auto records = storedHeader().getRecordCount();
        ASSERT_GT(records, 0u);
        // The window shows the show it downloaded, and a setting changed now rewrites
        // that show's header, not the one the box held before.
        EXPECT_EQ(panel.nameBox.getText(), c.read);
        panel.delaySlider.setValue(254, juce::sendNotificationSync);
        settle();
        {
            const Link2ShowHeader rewritten = storedHeader();
            EXPECT_EQ(rewritten.getName(), c.read);
            EXPECT_EQ(rewritten.getRecordCount(), records);
            EXPECT_EQ(rewritten.getChannelCount(), 1);
            EXPECT_EQ(rewritten.getLoopDelay(), 254);
        }

        click(panel, panel.connectButton, false);
        click(panel, panel.connectButton, true);
        settle();
        EXPECT_EQ(panel.nameBox.getText(), c.read);
        EXPECT_EQ((int)panel.delaySlider.getValue(), 254);
        EXPECT_EQ((int)panel.loopSlider.getValue(), 100);
        EXPECT_EQ(panel.portBox.getSelectedId(), 1);
        EXPECT_FALSE(panel.powerOnToggle.getToggleState());
        // Written back as it was read, the show kept.
        const Link2ShowHeader stored = storedHeader();
        EXPECT_EQ(stored.getName(), c.read);
        EXPECT_EQ(stored.getRecordCount(), records);
        EXPECT_EQ(stored.getCrc(), crc16Xmodem(stored.bytes.data(), 254));
        EXPECT_FALSE(takePendingConsoleText().contains("[Mk2] The show's name"));

        prompts.clear();
        prompts.queueAnswer(1); // No
        click(panel, panel.downloadButton, false);
        ASSERT_EQ(prompts.count(), 1u);
        EXPECT_TRUE(prompts.requests()[0].text.contains("'" + c.read + "'"));
        window.reset();
    }
}

// A download that fails after the box erased its memory leaves no show there: a
// setting changed then writes no header that claims the old show's records over the
// erased memory (whose bytes, all 255, would play every channel at full).
TEST_F(Mk2ShowWindowTest, AFailedDownloadLeavesNoHeaderOverTheErasedMemory)
{
    const CuelistModel cuelist = cuelistOf({{200, 0.0f, 0.1f, 0.0f}}, {1}, "Finale");
    Mk2Panel& panel = open();
    click(panel, panel.connectButton, true);
    settle();
    panel.cuelistTree.setSelectedCuelistId(cuelist.id);
    prompts.clear();
    box.setAlwaysBusy(true); // the first block is erased, then the box stays busy
    click(panel, panel.downloadButton, false);
    box.setAlwaysBusy(false);
    ASSERT_EQ(prompts.count(), 2u);
    EXPECT_EQ(prompts.requests()[1].title, "Failed while erasing memory of LINK Mk2.");
    ASSERT_EQ(box.memory(0, 4), Bytes(4, 0xFF));

    takePendingConsoleText();
    panel.delaySlider.setValue(200, juce::sendNotificationSync);
    settle();
    EXPECT_TRUE(takePendingConsoleText().contains("[Mk2] The box holds no show"));
    EXPECT_FALSE(storedHeader().hasMagic());
    EXPECT_EQ(box.memory(0, 256), Bytes(256, 0xFF));
}

TEST_F(Mk2ShowWindowTest, AFolderIsNeverDownloaded)
{
    CuelistModel inFolder;
    ASSERT_TRUE(inFolder.createCuelist("Act 2", "Acts", -1));
    Mk2Panel& panel = open();
    click(panel, panel.connectButton, true);
    settle();

    auto* root = panel.cuelistTree.getRootItem();
    ASSERT_EQ(root->getNumSubItems(), 1);
    auto* folder = dynamic_cast<CuelistTreeItem*>(root->getSubItem(0));
    ASSERT_NE(folder, nullptr);
    ASSERT_EQ(folder->getKind(), CuelistTreeType::folder);
    auto* member = dynamic_cast<CuelistTreeItem*>(folder->getSubItem(0));
    ASSERT_NE(member, nullptr);
    member->itemClicked(leftClick(panel));
    EXPECT_EQ(panel.cuelistTree.getSelectedCuelistId(), inFolder.id);
    folder->itemClicked(leftClick(panel));
    EXPECT_EQ(panel.cuelistTree.getSelectedCuelistId(), CuelistTree::noSelection);

    prompts.clear();
    const Bytes before = box.memory(0, 512);
    click(panel, panel.downloadButton, false);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "No cuelist selected");
    EXPECT_EQ(box.memory(0, 512), before);
}

TEST_F(Mk2ShowWindowTest, WithoutABoxTheConnectionFailsAndTheOutputsReopen)
{
    // An Art-Net node on loopback: the show's outputs to close and reopen.
    ThingModel().saveThings("DmxOutput", {"ARTNET|1|6454|127.0.0.1|0|0"});
    DmxEngine::instance()->initialiseComms();
    UsbEmulatorDiscovery none({});
    Mk2Panel& panel = open();
    prompts.clear();
    click(panel, panel.connectButton, true);
    EXPECT_FALSE(panel.isConnected());
    bool told = false;
    for (const auto& r : prompts.requests())
        told = told || r.title == "Hardware not found";
    EXPECT_TRUE(told);
    {
        auto* engine = DmxEngine::instance();
        const juce::ScopedLock ol(outputsCritSect);
        EXPECT_EQ(engine->getArtnetOutputs().size(), 1u);
    }

    // Not connected: run and download say so.
    prompts.clear();
    click(panel, panel.runButton, true);
    ASSERT_EQ(prompts.count(), 1u);
    EXPECT_EQ(prompts.requests()[0].title, "Not connected to Mk2 hardware");
}

TEST_F(Mk2ShowWindowTest, RunShowStartsAndStopsTheStoredShow)
{
    Mk2Panel& panel = open();
    click(panel, panel.connectButton, true);
    settle();
    const size_t before = box.commands().size();
    click(panel, panel.runButton, true);
    click(panel, panel.runButton, false);
    UsbLinkEmulator::waitFor([&] { return box.commands().size() >= before + 2; });
    const auto words = box.commands();
    ASSERT_EQ(words.size(), before + 2);
    EXPECT_EQ(words[before], "STAR");
    EXPECT_EQ(words[before + 1], "STOP");
}

// Reopening the show's outputs can raise boxes (and the USB connection window): a
// closed window that held the box does it once it is gone, never half destroyed.
TEST_F(Mk2ShowWindowTest, ClosingReopensTheOutputsOnceTheWindowIsGone)
{
    struct Watch : PromptHost
    {
        int showPrompt(const PromptRequest& r) override
        {
            if (r.title == "No hardware configured")
                windowAliveAtBox.push_back(window != nullptr);
            return 0;
        }
        juce::Component::SafePointer<juce::Component> window;
        std::vector<bool> windowAliveAtBox;
    } watch;

    // No outputs in the show: reopening them says so in a box.
    auto* closing = new Mk2ShowWindow();
    click(closing->getPanel(), closing->getPanel().connectButton, true);
    ASSERT_TRUE(closing->getPanel().isConnected());
    settle();
    watch.window = closing;
    auto* previous = PromptService::setHost(&watch);
    closing->closeButtonPressed();
    PromptService::setHost(previous);
    EXPECT_EQ(watch.windowAliveAtBox, std::vector<bool>{false});

    // With an Art-Net node they are open again after the close.
    ThingModel().saveThings("DmxOutput", {"ARTNET|1|6454|127.0.0.1|0|0"});
    closing = new Mk2ShowWindow();
    click(closing->getPanel(), closing->getPanel().connectButton, true);
    ASSERT_TRUE(closing->getPanel().isConnected());
    settle();
    closing->closeButtonPressed();
    auto* dmx = DmxEngine::instance(); // the engine's lock order: the instance first
    const juce::ScopedLock ol(outputsCritSect);
    EXPECT_EQ(dmx->getArtnetOutputs().size(), 1u);
}
