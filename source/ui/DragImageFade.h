#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// After a drop the framework fades the drag image out in a window of its own that lets
// clicks through on other systems; under X11 it swallows them, and it stays under the
// pointer until the fade's timer removes it, which on a busy message thread is long
// after the drop. The operator's first click on what was just dropped must count.
class DragImageFade
{
public:
    // Ends every such fade at once (the image is gone, no window left above the target).
    static void endNow();

    // While it lives, every mouse button released anywhere in the program ends the
    // fades once the release has been handled: a drop on any target, and a drag that
    // nothing took, whose image slides back to where it came from.
    class AfterEveryRelease : private juce::MouseListener
    {
    public:
        AfterEveryRelease();
        ~AfterEveryRelease() override;

    private:
        void mouseUp(const juce::MouseEvent&) override;
    };
};
