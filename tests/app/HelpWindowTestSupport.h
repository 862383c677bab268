#pragma once

#include "app/AppGlobals.h"
#include "ui/HtmlHelpWindow.h"

// The web view's WebKit child is a second instrumented program under
// AddressSanitizer, too slow to come up within a test's bounds: the help-window
// journeys run in the plain build.
#if defined(__has_feature)
inline constexpr bool addressSanitized = __has_feature(address_sanitizer);
#else
inline constexpr bool addressSanitized = false;
#endif

// The help window that is open, if any.
inline HtmlHelpWindow* openHelpWindow()
{
    for (auto* window : snapWindows)
        if (auto* help = dynamic_cast<HtmlHelpWindow*>(window))
            return help;
    return nullptr;
}
