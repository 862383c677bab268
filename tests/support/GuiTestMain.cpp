#include "support/SettingsWriterChild.h"
#include "ui/WebViewChild.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <thread>

// The test process's main thread is JUCE's message thread, as in the programs; the
// windows and the shell run on the virtual display the test command starts.
int main(int argc, char** argv)
{
    // The help window's web view runs in a child started from this executable, as the
    // programs' web view does from theirs.
    if (WebViewChild::isRequested(argc, argv))
    {
        const int result = WebViewChild::run(argc, argv);
        // A test can keep the child from ending for a while after it was told to
        // quit, the way a loaded machine does, so that the program has to end it.
        if (const char* linger = std::getenv("OMBRA_TEST_WEBVIEW_CHILD_LINGER_MS"))
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(linger)));
        return result;
    }
    if (SettingsWriterChild::isRequested(argc, argv))
        return SettingsWriterChild::run(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
