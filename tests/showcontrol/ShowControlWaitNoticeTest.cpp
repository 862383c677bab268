#include "showcontrol/ShowControlTestSupport.h"

namespace
{
// The "Initialising engine" window on the desktop, when one is showing.
juce::AlertWindow* waitNotice()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* w = dynamic_cast<juce::AlertWindow*>(desktop.getComponent(i));
            w != nullptr && w->getName() == "Initialising engine" && w->isShowing())
            return w;
    return nullptr;
}

// Notes, with each cell's feedback, what the user saw meanwhile: the cells send it as
// they are bound.
class NoticeWatcher : public RecordingFeedback
{
public:
    void sendFloat(const juce::String& address, float value, const juce::String& label) override
    {
        RecordingFeedback::sendFloat(address, value, label);
        if (!address.startsWith("/sc/btn/run/"))
            return;
        juce::String seen = "none";
        if (auto* w = waitNotice())
            seen = w->getDescription() + (w->isCurrentlyModal() ? " modal" : "") +
                   (w->hasKeyboardFocus(true) ? " focused" : "");
        notices.add(address + ": " + seen);
    }
    juce::StringArray notices;
};
} // namespace

// While the button panel binds its cells and builds their engine layers, a window tells
// the user to wait; it blocks nothing and is gone when the cells are bound.
TEST_F(ShowControlShowTest, AWindowAsksToWaitWhileTheButtonsBuildTheirLayers)
{
    cell(0, lookOf(1, 200), -1);
    cell(1, -1, cuelistOf({lookOf(2, 100)}, 1.0f));
    NoticeWatcher watcher;
    window = new ShowControlWindow(&stage, &watcher);
    window->setSize(1400, 900);

    const juce::StringArray whileBinding{"/sc/btn/run/1/1/1: Initialising engine. Please wait...",
                                         "/sc/btn/run/1/1/2: Initialising engine. Please wait..."};
    watcher.notices.removeDuplicates(false);
    EXPECT_EQ(watcher.notices.joinIntoString("\n"), whileBinding.joinIntoString("\n"));
    EXPECT_EQ(waitNotice(), nullptr);
    ASSERT_TRUE(button(0).isBound());
    ASSERT_TRUE(button(1).isBound());

    // Binding again after a change of colours shows it again.
    watcher.notices.clear();
    window->sendLookAndFeelChange();
    watcher.notices.removeDuplicates(false);
    EXPECT_EQ(watcher.notices.joinIntoString("\n"), whileBinding.joinIntoString("\n"));
    EXPECT_EQ(waitNotice(), nullptr);
}
