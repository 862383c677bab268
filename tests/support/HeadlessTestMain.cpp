#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// The test process's main thread is JUCE's message thread, as in the programs. The
// headless layers' tests need no display.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
