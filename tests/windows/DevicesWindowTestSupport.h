/*
 * Builds the show, engine and recording listener that tests of the devices window share. SetUp
 * patches six devices on top of the starter library and fetches the engine; a test then calls open
 * for a window and output to run one frame and read a channel. Window, highlight layer, fixture
 * factory and engine are reached through statics, so TearDown destroys them before the base class
 * cleans up.
 */
#pragma once

#include "database/PatchedFixtureModel.h"
#include "database/ThingModel.h"
#include "engine/DmxEngine.h"
#include "engine/DmxEngineLayer.h"
#include "fixtures/FixtureLibraryTestSupport.h"
#include "fixtures/FixtureProxyFactory.h"
#include "support/MouseEvents.h"
#include "support/ShellTestSupport.h"
#include "ui/ColourScheme.h"
#include "windows/BackgroundImage.h"
#include "windows/BeamWindow.h"
#include "windows/DeviceGrid.h"
#include "windows/DevicePhysical.h"
#include "windows/DeviceSelectionListener.h"
#include "windows/DevicesGridPanel.h"
#include "windows/DevicesPhysicalPanel.h"
#include "windows/DevicesTree.h"
#include "windows/DevicesTreePanel.h"
#include "windows/DevicesWindow.h"
#include "windows/DevicesWindowTabs.h"
#include "windows/HighlightLayer.h"
#include "windows/PatchWindow.h"
#include "windows/PhysicalLayout.h"

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include <gtest/gtest.h>

using Numbers = std::vector<unsigned>;

// Stands in for the programmer window.
class RecordingProgrammer : public DeviceSelectionListener
{
public:
    // Reads the selection through the current window, so one must be open when the notification
    // arrives.
    void deviceSelectionChanged() override
    {
        ++changes;
        seen = DevicesWindow::current()->getSelectedDeviceNumbers();
    }
    void refreshRecorder() override { ++recorderRefreshes; }
    DmxEngineLayer* getEngineLayer() override { return nullptr; }
    int changes = 0, recorderRefreshes = 0;
    Numbers seen;
};

// A new show on the starter library: dimmers on channels 1 to 4 as devices 1 to 4,
// an RGB par on channels 11 to 13 as device 5, a seven-channel par (strobe on its
// fifth channel, highlight value 0) on channels 21 to 27 as device 6.
class DevicesWindowTest : public StarterLibraryTest
{
protected:
    void SetUp() override
    {
        StarterLibraryTest::SetUp();
        // Channels are passed from zero but devices from one: d = 3 gives channel index 2.
        for (int d = 1; d <= 4; ++d)
            patch(dimmer8, d - 1, d);
        patch(rgb3, 10, 5);
        patch(rgb7, 20, 6);
        FixtureProxyFactory::getInstance()->initialiseFactory();
        engine = DmxEngine::instance();
        // The flag is static and outlives a window, so one test's highlight mode would otherwise
        // carry into the next.
        DevicesWindow::highlightMode = false;
    }
    void TearDown() override
    {
        delete DevicesWindow::current();
        DevicesWindow::deleteHighlightLayer();
        DevicesWindow::highlightMode = false;
        FixtureProxyFactory::deleteInstance();
        DmxEngine::deleteInstance();
        StarterLibraryTest::TearDown();
    }
    void patch(int mode, int channel, int device)
    {
        PatchedFixtureModel p;
        p.createPatchedFixture(mode, 0, channel, device, "Device " + juce::String(device));
    }
    // The reference passes no ownership; TearDown deletes the window that is current at the end.
    DevicesWindow& open()
    {
        auto* window = new DevicesWindow();
        window->setSize(800, 600);
        return *window;
    }
    // Runs a frame first, so the value reflects changes made just before the call.
    int output(int channel)
    {
        engine->calculateFrame();
        return engine->getOutFrame()[(size_t)channel];
    }

    TempShellHome home;
    DmxEngine* engine = nullptr;
};
