/*
 * Connects the DMX driver to an emulated USB box and inspects the modal window while the
 * connection is being made. The emulator's message hook posts a look at the window to the message
 * thread, and the test reads the findings once the driver is done.
 */
#include "ui/UsbConnectProgress.h"
#include "engine/DmxUsbLinkComms.h"
#include "support/ScriptedPrompts.h"
#include "support/UsbLinkEmulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// The program's runner: the connection runs on a worker while the message thread sits
// in a modal window titled "Connecting to Torvex DMX hardware", without buttons.
TEST(UsbConnectProgressTest, ConnectsBehindAModalWindow)
{
    ScriptedPrompts prompts;
    UsbLinkEmulator box;
    UsbEmulatorDiscovery found({box.path()});
    UsbConnectProgress::Runner runner;
    // The runner is a local object, so the previous one is put back before it goes away.
    auto* previous = UsbLinkConnectTask::setRunner(&runner);

    struct Seen
    {
        std::atomic<bool> looked{false};
        juce::String title;
        int buttons = -1;
    };
    // Shared with both lambdas, so a callback that runs late still has valid storage.
    auto seen = std::make_shared<Seen>();
    box.setOnMessage(
        [seen](int label, const std::vector<uint8_t>&)
        {
            if (label != 3 || seen->looked)
                return;
            juce::MessageManager::callAsync(
                [seen]
                {
                    if (auto* window = dynamic_cast<juce::AlertWindow*>(
                            juce::ModalComponentManager::getInstance()->getModalComponent(0)))
                    {
                        seen->title = window->getName();
                        seen->buttons = window->getNumButtons();
                    }
                    // Set last and even without a window; then buttons stays -1 and the checks
                    // below fail.
                    seen->looked = true;
                });
        });

    {
        DmxUsbLinkComms driver(0x01, 0, false);
        EXPECT_TRUE(driver.isConnected());
        EXPECT_EQ(driver.getSerialNumber(), 12345);
    }
    UsbLinkConnectTask::setRunner(previous);
    ASSERT_TRUE(seen->looked.load());
    EXPECT_EQ(seen->title, "Connecting to Torvex DMX hardware");
    EXPECT_EQ(seen->buttons, 0);
    EXPECT_EQ(prompts.count(), 0u);
}
