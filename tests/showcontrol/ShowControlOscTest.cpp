/*
 * Runs the show-control window against the program's own OSC sender and checks the text that
 * arrives over loopback UDP, once at an in-process listener and once at the external oscdump tool.
 * In both tests the receiver is up first, then the sender is pointed at its port, then cells are
 * created and the window opened.
 */
#include "showcontrol/ShowControlTestSupport.h"

#include "database/ThingModel.h"
#include "remote/OscSend.h"
#include "support/OscDump.h"
#include "support/OscListener.h"
#include "support/RequiredTool.h"

#include <mutex>

namespace
{
// A free UDP port on loopback, released for the caller.
int freePort()
{
    juce::DatagramSocket probe(false);
    // Port 0 lets the system pick; the socket closes on return, so oscdump can bind that number.
    probe.bindToPort(0, "127.0.0.1");
    return probe.getBoundPort();
}
} // namespace

// The window's feedback through the program's own OSC sender.
class ShowControlOscTest : public ShowControlShowTest
{
protected:
    void sendTo(int port)
    {
        ThingModel things;
        things.setIntThing("OscOn", 1);
        things.setIntThing("OscOut", port);
        things.setStringThing("OscOutAdd", "127.0.0.1");
        OscSend::instance()->initialise();
        ASSERT_TRUE(OscSend::instance()->isConnected());
    }
    void TearDown() override
    {
        // The window goes before the sender it reports through; the base class then deletes a null
        // pointer, which does nothing.
        delete window;
        window = nullptr;
        OscSend::deleteInstance();
        ShowControlShowTest::TearDown();
    }
    ShowControlWindow& openWithProgramSender()
    {
        // No feedback sink is passed, unlike in open(), so messages bypass the recording one.
        window = new ShowControlWindow(&stage);
        window->setSize(1400, 900);
        return *window;
    }
};

TEST_F(ShowControlOscTest, CellsAndMastersReportTheirStateToALoopbackPeer)
{
    OscListener peer;
    sendTo(peer.port());
    // Positions count from 0 and addresses from 1, five to a row: 7 = 1 × 5 + 2.
    cell(7, lookOf(1, 200), -1); // page 1, row 2, column 3
    ShowControlModel(cell(1, lookOf(2, 50), -1, false)).setStringField("Name", "Wash");
    openWithProgramSender();

    EXPECT_TRUE(peer.waitForText("/sc/btn/label/1/2/3 Look"));
    EXPECT_TRUE(peer.waitForText("/sc/fade/label/1/2 Wash"));
    EXPECT_TRUE(peer.waitForText("/sc/btn/run/1/2/3 0"));
    click(button(7));
    EXPECT_TRUE(peer.waitForText("/sc/btn/run/1/2/3 1"));
    fader(1).setValue(255, juce::sendNotificationSync);
    EXPECT_TRUE(peer.waitForText("/sc/fade/run/1/2 1"));

    panel().getMasters().gmSlider.setValue(128, juce::sendNotificationSync);
    // 128 / 255 = 50.2%.
    EXPECT_TRUE(peer.waitForText("/sc/gm/label 50.2%"));
    // Hundredths of a percent: 123.45% shows as 123%, and 120 bpm × 1.2345 = 148.1.
    panel().getMasters().speedSlider.setValue(12345, juce::sendNotificationSync);
    EXPECT_TRUE(peer.waitForText("/sc/speed/label 123%"));
    EXPECT_TRUE(peer.waitForText("/sc/tempo/label 148.1 bpm"));
}

TEST_F(ShowControlOscTest, OscdumpSeesAButtonGoOn)
{
    OMBRA_REQUIRE_TOOL(juce::File("/usr/bin/oscdump").existsAsFile(),
                       "liblo-tools (oscdump) is not installed");
    const int port = freePort();
    OscDump dump(port);
    // UDP keeps nothing for a late listener, so oscdump must be listening before anything is sent.
    ASSERT_TRUE(dump.waitUntilListening());
    sendTo(port);
    cell(0, lookOf(1, 200), -1);
    openWithProgramSender();
    click(button(0));
    EXPECT_TRUE(dump.waitForText("/sc/btn/run/1/1/1 f 1.0")) << dump.printed();
    EXPECT_TRUE(dump.waitForText("/sc/btn/label/1/1/1 s \"Look\"")) << dump.printed();
}
