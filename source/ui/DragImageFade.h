#pragma once

// After a drop the framework fades the drag image out in a window of its own that lets
// clicks through on other systems; under X11 it swallows them, and it stays under the
// pointer until the fade's timer removes it, which on a busy message thread is long
// after the drop. The operator's first click on what was just dropped must count.
class DragImageFade
{
public:
    // Ends every such fade at once (the image is gone, no window left above the target).
    static void endNow();
};
