/*
 * Drives the page that lists DMX output connections and the window that edits one of them. A
 * connection is a row of Things whose Value is text split by bars: the page turns rows into lines,
 * the editor writes its changes back into the row, and closing the editor passes them on to the
 * engine. The tests put rows in with addRow() or the page's add button, open an editor through
 * edit() and run the message loop with pump() after a change. Results are read back from the
 * table, the line texts, the recorded prompts, the engine's output list or a received UDP packet.
 */
#include "PreferencesTestSupport.h"

#include "engine/EngineLocks.h"
#include "engine/EngineTestSupport.h"
#include "preferences/HardwareComponent.h"
#include "preferences/HwEditWindow.h"
#include "preferences/MyTextPropertyComponent.h"
#include "support/TypedField.h"

#include <gtest/gtest.h>

namespace
{
class HardwarePageTest : public PreferencesTest
{
protected:
    // The editor goes first and the page next, while the engine, host and database still exist;
    // the base class deletes the engine and then lets the database fixture finish.
    void TearDown() override
    {
        editor.reset();
        page.reset();
        PreferencesTest::TearDown();
    }
    // Builds the page from the rows already in the table, so the tests call addRow() before it.
    // The size gives the page a layout without putting it on the desktop.
    HardwareComponent& open()
    {
        page = std::make_unique<HardwareComponent>();
        page->setSize(560, 400);
        return *page;
    }
    // Returns the id of the new row, which the tests pass to record() or compare as ThingID.
    int addRow(const juce::String& value)
    {
        return insert("INSERT INTO Things(Name, Value) VALUES('DmxOutput', ?)", {value});
    }
    juce::String record(int thingId) { return text("SELECT Value FROM Things WHERE ThingID=?", {thingId}); }
    // JUCE reports changes of a Value later, through the message loop. A check of the table right
    // after an assignment would still see the old record, so the loop runs for 30 ms first.
    void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil(30); }
    // The three texts of a line in one array, so that one comparison covers them. A line without a
    // connection gives an empty array instead of a null access.
    juce::StringArray line(int row)
    {
        const auto* c = page->getList().connectionAt(row);
        return c == nullptr ? juce::StringArray()
                            : juce::StringArray{c->universesText, c->deviceText, c->settingsText};
    }
    // The engine's list is read under outputsCritSect, and the size is copied out before the lock
    // is released.
    size_t artnetOutputs()
    {
        const juce::ScopedLock sl(outputsCritSect);
        return engine->getArtnetOutputs().size();
    }
    // Selects the line as a mouse click would, then asks the page for an editor of the selected
    // row. The line must hold a readable connection, since createEditor() gives null for others.
    // The reference is good until the next edit() or editor.reset(), because the fixture owns the
    // window.
    HwEditWindow& edit(int row)
    {
        page->cellClicked(row, 1,
                          juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0,
                                           0, 0, 0, page.get(), page.get(), {}, {}, {}, 1, false));
        editor = page->createEditor(page->getSelectedRow());
        EXPECT_NE(editor, nullptr);
        return *editor;
    }

    // Members are destroyed in reverse order, so the editor, declared second, goes before the page
    // here too.
    std::unique_ptr<HardwareComponent> page;
    std::unique_ptr<HwEditWindow> editor;
};
} // namespace

// With an empty table nothing is selected, so both buttons end in a prompt and neither opens an
// editor nor deletes a row.
TEST_F(HardwarePageTest, WithoutConnectionsEditAndDeleteAskForALine)
{
    open();
    EXPECT_EQ(page->getNumRows(), 0);
    page->buttonClicked(page->editBtn);
    page->buttonClicked(page->deleteBtn);
    // An ASSERT, because the lines below index the first two requests.
    ASSERT_EQ(prompts.count(), 2u);
    EXPECT_EQ(prompts.requests()[0].title, "Hardware config");
    EXPECT_EQ(prompts.requests()[0].text, "Select a line to edit first");
    EXPECT_EQ(prompts.requests()[1].text, "Select a line to delete first");
}

// Follows one connection the whole way: added with defaults, edited, stored, applied on closing
// and finally seen as packets on a socket.
TEST_F(HardwarePageTest, AnArtnetOutputEditedInTheWindowReachesTheEngine)
{
    open();
    page->buttonClicked(page->addBtn);
    // The second field is a bit mask of universes: 1 is bit 0, universe 1. Port and address
    // follow, and the last two fields are the ones set through physicalPort and startUniverse
    // below.
    EXPECT_EQ(text("SELECT Value FROM Things WHERE Name='DmxOutput'"), "ARTNET|1|6454|255.255.255.255|0|0");
    EXPECT_EQ(count("SELECT Identifier FROM Things WHERE Name='DmxOutput'"), -1);
    EXPECT_EQ(line(0), juce::StringArray({"1", "Art-Net", "Broadcast to port 6454"}));
    EXPECT_EQ(artnetOutputs(), 1u);
    const int thingId = page->getList().connectionAt(0)->thingId;

    // Takes the place of an Art-Net node on this machine. Its own port number is typed into the
    // editor below, so the engine's packets arrive here.
    LoopbackListener node;
    ASSERT_TRUE(node.isBound());
    auto& window = edit(0);
    EXPECT_EQ(window.getName(), "Connection Properties");
    EXPECT_EQ(window.getWidth(), 420);
    window.transmitMethod = 1; // unicast: the address that was there comes back
    pump();
    EXPECT_EQ(window.nodeAddress.toString(), "255.255.255.255");
    window.nodeAddress = "127.0.0.1";
    window.udpPort = juce::String(node.port());
    // The index counts from 0, so index 1 sets bit 1 of the mask. Universe 1 was already on, which
    // makes the mask 1 + 2 = 3.
    window.universe[1] = true; // universe 2
    window.startUniverse = "15";
    window.physicalPort = "3";
    pump();
    // The record is already complete while the window is still open; the engine follows later.
    EXPECT_EQ(record(thingId), "ARTNET|3|" + juce::String(node.port()) + "|127.0.0.1|3|15");
    // The running output keeps its configuration until the editor closes.
    {
        const juce::ScopedLock sl(outputsCritSect);
        EXPECT_TRUE(engine->getArtnetOutputs().front()->isBroadcast());
    }

    // Closing makes the engine take up the stored record. initialise() then reads the table again,
    // so that the line shows the new universes and address.
    window.closeButtonPressed();
    page->initialise();
    EXPECT_EQ(line(0),
              juce::StringArray("1,2", "Art-Net", "Unicast to 127.0.0.1 port " + juce::String(node.port())));

    // The node receives engine universes 1 and 2 as Art-Net universes 15 and 16.
    std::set<int> universes;
    // Packets of the two universes come in no fixed order and may repeat. The set swallows
    // repeats, and the limit of 20 ends the loop if one universe never arrives.
    for (int i = 0; i < 20 && universes.size() < 2; ++i)
    {
        const auto packet = node.receive();
        // An Art-Net DMX packet has 18 bytes of header and here the full 512 channels: 18 + 512 =
        // 530.
        ASSERT_EQ(packet.size(), 530u);
        EXPECT_EQ(packet[13], 3); // physical
        // The universe is sent low byte first. Engine universe 1 goes out as the start universe,
        // 15, and universe 2 as 15 + 1 = 16.
        universes.insert(packet[14] | (packet[15] << 8));
    }
    EXPECT_EQ(universes, (std::set<int>{15, 16}));
}

// The port, sub-net and universe typed into the editor. A port is stored as typed, any
// whole number: one that is no port (70000) opens an output that sends nothing and says
// so. The sub-net goes on the wire in one byte and the universe in 15 bits, so a
// number beyond them (256, 32768) would reach the node as another and is refused, as
// is text that is no whole number.
TEST_F(HardwarePageTest, TypedPortsAreStoredAsTypedAndSubNetsAndUniversesWithinTheWire)
{
    open();
    page->buttonClicked(page->addBtn);
    const int thingId = page->getList().connectionAt(0)->thingId;
    auto& window = edit(0);
    struct Case
    {
        const char* field;
        const char* typed;
        const char* record;
    };
    // The cases share one window and one record, so their order matters: a refused text must leave
    // what the case before it stored. After "-1" the port stays -1 through "abc", "1.5" and
    // 9999999999, which is too large for a 32-bit integer; after "255" the sub-net stays 255 when
    // "256" is typed.
    const Case cases[] = {
        {"Node port (default 6454)", "6455", "ARTNET|1|6455|255.255.255.255|0|0"},
        {"Node port (default 6454)", "65535", "ARTNET|1|65535|255.255.255.255|0|0"},
        {"Node port (default 6454)", "0", "ARTNET|1|0|255.255.255.255|0|0"},
        {"Node port (default 6454)", "-1", "ARTNET|1|-1|255.255.255.255|0|0"},
        {"Node port (default 6454)", "abc", "ARTNET|1|-1|255.255.255.255|0|0"},
        {"Node port (default 6454)", "1.5", "ARTNET|1|-1|255.255.255.255|0|0"},
        {"Node port (default 6454)", "9999999999", "ARTNET|1|-1|255.255.255.255|0|0"},
        {"Node port (default 6454)", "70000", "ARTNET|1|70000|255.255.255.255|0|0"},
        {"First Sub-Net", "255", "ARTNET|1|70000|255.255.255.255|255|0"},
        {"First Sub-Net", "256", "ARTNET|1|70000|255.255.255.255|255|0"},
        {"First Sub-Net", "0", "ARTNET|1|70000|255.255.255.255|0|0"},
        {"First Sub-Net", "-1", "ARTNET|1|70000|255.255.255.255|0|0"},
        {"First Sub-Net", "x", "ARTNET|1|70000|255.255.255.255|0|0"},
        {"First Universe", "32767", "ARTNET|1|70000|255.255.255.255|0|32767"},
        {"First Universe", "32768", "ARTNET|1|70000|255.255.255.255|0|32767"},
        {"First Universe", "0", "ARTNET|1|70000|255.255.255.255|0|0"},
        {"First Universe", "-1", "ARTNET|1|70000|255.255.255.255|0|0"},
        {"First Universe", "1abc", "ARTNET|1|70000|255.255.255.255|0|0"},
    };
    for (const auto& c : cases)
    {
        auto* box = textRowNamed(window.getPanel(), c.field);
        ASSERT_NE(box, nullptr) << c.field;
        typeInto(*box, c.typed);
        pump();
        EXPECT_EQ(record(thingId), c.record) << c.field << " " << c.typed;
    }

    // The output opens and says why it sends nothing.
    juce::String said;
    // The port is still 70000 here, since the sub-net and universe cases leave it alone. Closing
    // therefore opens an output with that port.
    window.closeButtonPressed();
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            // Taking the console text also empties it, so the pieces are added up; the message may
            // come in a later round of the loop than other lines.
            said += takePendingConsoleText();
            return said.contains(":70000 (invalid port)");
        }))
        << said;
}

// Changing the device type rewrites the record in the new type's form. The universe mask is
// carried over as far as the new device can hold it.
TEST_F(HardwarePageTest, SwitchingTypesFollowsEachDevicesRules)
{
    const int usb = addRow("LINK|4|0");
    const int artnet = addRow("ARTNET|19|6454|10.0.0.7|0|0");
    open();
    ASSERT_EQ(page->getNumRows(), 2);

    // A USB connection switched to Art-Net gets a new connection's Art-Net fields,
    // not an empty address and port 0.
    auto* window = &edit(0);
    EXPECT_EQ(window->serial.toString(), "Any connected box");
    EXPECT_EQ(window->nodeAddress.toString(), "");
    window->deviceType = 1;
    pump();
    // The mask 4, universe 3, survives the switch, while port and address are those of a new
    // connection. That means broadcast, so the address row is disabled.
    EXPECT_EQ(record(usb), "ARTNET|4|6454|255.255.255.255|0|0");
    EXPECT_FALSE(window->getAddressRow()->isEnabled());
    // (Closing would connect the USB row's interface: the editors just go.)
    editor.reset();

    // Art-Net with universes 1, 2 and 5 switched to LINK keeps universe 1.
    window = &edit(1);
    window->deviceType = 2;
    pump();
    // Mask 19 is 1 + 2 + 16. A LINK record holds one universe, and the lowest one, bit 0, stays.
    EXPECT_EQ(record(artnet), "LINK|1|0");
    window->universe[5] = true; // universe 6 alone
    pump();
    // Choosing another universe replaces the old one on this device: bit 5 is 32, and the 1 is
    // gone.
    EXPECT_EQ(record(artnet), "LINK|32|0");
    window->deviceType = 3;
    pump();
    window->universe[1] = true; // LINK Mk2: universes 2 and 6
    pump();
    // This device takes two universes, so the new one joins the old: 2 + 32 = 34.
    EXPECT_EQ(record(artnet), "LINK2|34|0|0");
    window->midiEnabled = true; // its second port becomes a MIDI input
    pump();
    // With one port given to MIDI a single universe is left. The lower one stays, so 34 becomes 2
    // and the last field becomes 1.
    EXPECT_EQ(record(artnet), "LINK2|2|0|1");
    window->serial = "12345678";
    pump();
    EXPECT_EQ(record(artnet), "LINK2|2|12345678|1");
    // Clearing the text means any box: the record goes back to 0 and the row shows the wording for
    // that again.
    window->serial = "";
    pump();
    EXPECT_EQ(window->serial.toString(), "Any connected box");
    EXPECT_EQ(record(artnet), "LINK2|2|0|1");
}

TEST_F(HardwarePageTest, LinesThatCannotBeReadCanBeDeletedButNotEdited)
{
    const int broken = addRow("hello");
    addRow("ARTNET|1|6454|127.0.0.1|0|0");
    open();
    ASSERT_EQ(page->getNumRows(), 2);
    EXPECT_EQ(line(0)[0], "1");
    EXPECT_TRUE(line(1).isEmpty());

    // Lines beyond the table are no selection.
    page->cellClicked(7, 1,
                      juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0, 0,
                                       0, 0, page.get(), page.get(), {}, {}, {}, 1, false));
    page->buttonClicked(page->editBtn);
    page->buttonClicked(page->deleteBtn);
    ASSERT_EQ(prompts.count(), 2u);
    EXPECT_EQ(prompts.requests()[0].text, "Select a line to edit first");
    EXPECT_EQ(prompts.requests()[1].text, "Select a line to delete first");

    // The unread line opens no editor; "delete" removes its row.
    EXPECT_EQ(page->createEditor(1), nullptr);
    EXPECT_EQ(prompts.requests().back().title, "Hardware config");
    page->cellClicked(1, 1,
                      juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0, 0,
                                       0, 0, page.get(), page.get(), {}, {}, {}, 1, false));
    // The answer has to be waiting before the click, because the delete button asks its question
    // while the click is handled.
    prompts.queueAnswer(0); // "Yes"
    page->buttonClicked(page->deleteBtn);
    EXPECT_EQ(count("SELECT count(*) FROM Things WHERE ThingID=?", {broken}), 0);
    EXPECT_EQ(page->getNumRows(), 1);
    EXPECT_EQ(page->getSelectedRow(), -1);
    // Right after the reload the old selection is gone.
    page->buttonClicked(page->deleteBtn);
    EXPECT_EQ(prompts.requests().back().text, "Select a line to delete first");
    EXPECT_EQ(page->getNumRows(), 1);
}

// The texts are looked up while the window is built, so the translation must be in place before
// edit() and may go right after it.
TEST_F(HardwarePageTest, TheEditorsTitleAndSectionsAreTranslated)
{
    // JUCE takes ownership of the object, so it is not deleted here.
    juce::LocalisedStrings::setCurrentMappings(new juce::LocalisedStrings(
        "language: Test\n\"Connection Properties\" = \"Proprieta della connessione\"\n"
        "\"Output Device\" = \"Dispositivo di uscita\"\n",
        false));
    addRow("ARTNET|1|6454|127.0.0.1|0|0");
    open();
    auto& window = edit(0);
    // Reset before the checks, so that a failing one cannot leave other tests with translated
    // texts.
    juce::LocalisedStrings::setCurrentMappings(nullptr);
    EXPECT_EQ(window.getName(), "Proprieta della connessione");
    EXPECT_TRUE(window.getPanel().getSectionNames().contains("Dispositivo di uscita"));
}
