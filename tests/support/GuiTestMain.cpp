#include "ui/WebViewChild.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <clocale>

// The test process's main thread is JUCE's message thread, as in the programs; the
// windows and the shell run on the virtual display the test command starts.
int main(int argc, char** argv)
{
    // The help window's web view runs in a child started from this executable, as the
    // programs' web view does from theirs.
    if (WebViewChild::isRequested(argc, argv))
        return WebViewChild::run(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
